#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace TextFormat {

/// The automatic name "AUTO_<text>|<number>".
std::string AppendNumber(std::string_view text, std::uint64_t number);

}  // namespace TextFormat
