#pragma once

#include <bit>
#include <concepts>
#include <cstring>

// Numbers in stored and transmitted bytes. All our binary formats are little-endian.

namespace Common {

static_assert(std::endian::native == std::endian::little);

/// Reads a number from `sizeof(T)` bytes, which need no alignment.
template <std::integral T>
T LoadLittleEndian(const void* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

/// Appends a number to a string or vector of bytes.
template <std::integral T, typename Bytes>
void AppendLittleEndian(Bytes& out, T value) {
  const std::size_t end = out.size();
  out.resize(end + sizeof value);
  std::memcpy(&out[end], &value, sizeof value);
}

}  // namespace Common
