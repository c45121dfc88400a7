#pragma once

#include "base/common/error.h"

/// The codes of the failures of a recovery by patterns. Scripts test them, so they never change.
namespace CommandLine::Code {

inline constexpr Common::ErrorCode NotEnoughDiskParameters = 0x151001F;

}  // namespace CommandLine::Code
