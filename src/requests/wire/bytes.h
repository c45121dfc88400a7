/*
 * Lets text and bytes be viewed as each other without copying, so a view holds only while the
 * viewed storage stays in place.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Ipc {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace Ipc
