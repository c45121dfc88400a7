/*
 * Tells a finished listing from a broken one by the code of the stored error.
 */
#include "files/file/dir_iterator.h"

#include "files/file/file_error.h"

bool dir_iterator::AtEnd() const {
  return GetError().GetCode() == FileSystem::Code::EndOfFile;
}
