#include "files/file/backup/backup_callback.h"

#include "files/file/file_error.h"

void FileSystem::ThrowIfCanceled(BackupCallback* callback, Common::ErrorLocation where) {
  if (callback && callback->IsCanceled())
    throw MakeError(Code::Canceled, {}, where);
}
