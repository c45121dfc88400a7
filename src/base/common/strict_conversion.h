#pragma once

#include <string>
#include <string_view>

#include "base/common/error.h"
#include "base/common/guid.h"

// Conversions for input that must be well-formed. They throw where those of text_conversion.h and
// guid.h make the best of it.

namespace Common {

inline constexpr ErrorCode NotUtf8Code = 0xE60004;
inline constexpr ErrorCode NotGuidCode = 0xE60005;

std::u16string ConvertFromUtf8(std::string_view text);

/// Takes exactly the form that GuidToString writes, in either case.
Guid ToGuid(std::string_view text);
Guid ToGuid(std::u16string_view text);

}  // namespace Common
