#pragma once

#include <cstdint>
#include <string>

namespace TextFormat {

/// Hours, minutes and seconds without leading zeros, as in "26:2:3", or "26:2:3.004" with the
/// milliseconds.
std::u16string FormatTimeSpan(std::uint32_t milliseconds, bool withMilliseconds = false);

}  // namespace TextFormat
