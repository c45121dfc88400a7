#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "data/por/name.h"

namespace Por {

/// Whether the `size` bytes at `left` and at `right`, at most 16, are the same: in two loads of
/// each that may overlap, without a call.
inline bool AreSameFewBytes(const void* left, const void* right, std::size_t size) {
  const auto* const a = static_cast<const unsigned char*>(left);
  const auto* const b = static_cast<const unsigned char*>(right);
  const auto same = [a, b]<class T>(std::size_t at, T) {
    T first;
    T second;
    std::memcpy(&first, a + at, sizeof first);
    std::memcpy(&second, b + at, sizeof second);
    return first == second;
  };
  if (size >= 8)
    return same(0, std::uint64_t{}) && same(size - 8, std::uint64_t{});
  if (size >= 4)
    return same(0, std::uint32_t{}) && same(size - 4, std::uint32_t{});
  for (std::size_t at = 0; at < size; ++at) {
    if (a[at] != b[at])
      return false;
  }
  return true;
}

/// Whether `text` is the name: as `text == name`, but most names are short, and are compared
/// without a call.
inline bool IsName(std::string_view text, Name name) {
  const std::size_t size = name.size();
  if (text.size() != size)
    return false;
  return size > 16 ? std::memcmp(text.data(), name.data(), size) == 0
                   : AreSameFewBytes(text.data(), name.data(), size);
}

}  // namespace Por
