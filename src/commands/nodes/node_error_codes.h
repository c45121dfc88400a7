#pragma once

#include "base/common/error.h"

namespace CommandLine::Code {

inline constexpr Common::ErrorCode IncompatibleParameters = 0x1510044;
inline constexpr Common::ErrorCode NodeNeedsCredentials = 0x151202C;

}  // namespace CommandLine::Code
