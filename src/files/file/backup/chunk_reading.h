// Reading the fields of a chunk. A failure is thrown, and taken out of the file.
#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>

#include "base/common/little_endian.h"
#include "files/file/file.h"

namespace FileSystem {

/// Exactly `size` bytes. The caller bounds a size that comes from the stream.
std::string ReadBytes(i_file& chunk, std::size_t size);

/// The head of the next record, or nothing if the chunk ends cleanly before it.
std::optional<std::string> ReadRecordHead(
    i_file& chunk, std::size_t size, Common::ErrorLocation where = Common::ErrorLocation::Here());

template <std::integral T>
T ReadNumber(i_file& chunk) {
  return Common::LoadLittleEndian<T>(ReadBytes(chunk, sizeof(T)).data());
}

}  // namespace FileSystem
