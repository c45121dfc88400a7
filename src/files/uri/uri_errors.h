#pragma once

#include "base/common/error.h"

/// The offending text is the error's property "string"; for BadHexDigit it is "symbol".
namespace Common::UriCode {

inline constexpr ErrorCode Empty = 0x260001;
inline constexpr ErrorCode Invalid = 0x260002;
inline constexpr ErrorCode CannotConvert = 0x260003;
inline constexpr ErrorCode BadComponent = 0x260004;
inline constexpr ErrorCode BadHexDigit = 0x260005;
inline constexpr ErrorCode BadEscape = 0x260006;

}  // namespace Common::UriCode
