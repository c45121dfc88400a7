#pragma once

#include "core/common/error.h"

namespace CommandLine::Code {

inline constexpr Common::ErrorCode InvalidNodeParameter = 0x151201E;
inline constexpr Common::ErrorCode IncompatibleParameters = 0x1510044;
inline constexpr Common::ErrorCode NodeNeedsCredentials = 0x151202C;

}  // namespace CommandLine::Code
