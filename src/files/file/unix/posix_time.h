// The file library counts in milliseconds since 1970; earlier times are in two's complement.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>

#include "files/file/io_request.h"

namespace FileSystem {

std::uint64_t ToMilliseconds(const timespec& time);

/// The access time and the modification time, as futimens and utimensat take them.
std::array<timespec, 2> ToTimespecs(const FileTimes& times);

}  // namespace FileSystem
