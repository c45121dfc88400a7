#pragma once

#include "base/common/error.h"

/// The codes of the failures of recovery into virtual machines. Scripts test them, so they never
/// change.
namespace CommandLine::Code {

inline constexpr Common::ErrorCode InvalidVmType = 0x1512002;

}  // namespace CommandLine::Code
