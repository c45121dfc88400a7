#pragma once

#include "base/common/error.h"

/// The codes of the failures to read a plan's backup method. Callers test them, so they never
/// change.
namespace Gtob::Code {

/// A method whose type or kind of data is out of range.
inline constexpr Common::ErrorCode InvalidMethod = 1;
/// A plan that says nowhere how it backs up; it is taken for a full backup, with a warning.
inline constexpr Common::ErrorCode InvalidArguments = 0x1330008;

}  // namespace Gtob::Code
