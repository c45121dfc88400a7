/*
 * Refuses every request by default; overrides answer those they know.
 */
#include "files/file/file_object.h"

#include "files/file/file_error.h"

void file_object::IOCTL(io_request& /*request*/) {
  if (!Failed())
    SetError(FileSystem::MakeError(FileSystem::Code::NotSupported));
}
