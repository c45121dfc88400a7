#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "enterprise/common/por/name.h"

namespace Por {

/// Whether `text` is the name: as `text == name`, but most names are short, and are compared in
/// two loads that may overlap, without a call.
inline bool IsName(std::string_view text, Name name) {
  const std::size_t size = name.size();
  if (text.size() != size)
    return false;
  const char* const left = text.data();
  const char* const right = name.data();
  const auto same = [left, right]<class T>(std::size_t at, T) {
    T a;
    T b;
    std::memcpy(&a, left + at, sizeof a);
    std::memcpy(&b, right + at, sizeof b);
    return a == b;
  };
  if (size > 16)
    return std::memcmp(left, right, size) == 0;
  if (size >= 8)
    return same(0, std::uint64_t{}) && same(size - 8, std::uint64_t{});
  if (size >= 4)
    return same(0, std::uint32_t{}) && same(size - 4, std::uint32_t{});
  for (std::size_t at = 0; at < size; ++at) {
    if (left[at] != right[at])
      return false;
  }
  return true;
}

}  // namespace Por
