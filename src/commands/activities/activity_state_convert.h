#pragma once

#include <cstdint>
#include <string_view>

// The words for the values of Tol::ActivityState.

namespace CommandLine {

/// Empty for a state that has no word.
std::u16string_view StateToString(std::uint32_t state);

/// In any letter case. Throws Code::InvalidArgument for another text.
std::uint32_t StringToState(std::u16string_view word);

}  // namespace CommandLine
