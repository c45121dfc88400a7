// The way into the files of this machine. Everything else is opened from these directories.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "files/file/dir.h"

namespace FileSystem {

/// The working directory as it was at the first call, or "/" if it could not be read. Never null.
std::unique_ptr<rio_dir> OpenCurrentDirectory();

/// The directory at `path`, absolute or relative to the working directory. It need not exist.
/// Throws only for a path that has no form in the encoding of the file system.
std::unique_ptr<rio_dir> OpenDirectory(std::u16string_view path);

}  // namespace FileSystem

/// UTC minus local time at this moment, in milliseconds.
std::int64_t GetTimeZoneBias();
