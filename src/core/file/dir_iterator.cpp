#include "core/file/dir_iterator.h"

#include "core/file/file_error.h"

bool dir_iterator::AtEnd() const {
  return GetError().GetCode() == FileSystem::Code::EndOfFile;
}
