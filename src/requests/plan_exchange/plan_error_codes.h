#pragma once

#include "base/common/error.h"

/// The codes of the plan commands' own failures. Scripts test them, so they never change.
namespace CommandLine::Code {

inline constexpr Common::ErrorCode MissingPlanId = 0x1510029;
inline constexpr Common::ErrorCode RestRequestFailed = 0x1510054;
inline constexpr Common::ErrorCode PlanNotFound = 0x151201A;
inline constexpr Common::ErrorCode PlanLayoutInterrupted = 0x1512072;
/// A plan read after its flip in the state that it had before.
inline constexpr Common::ErrorCode PlanLeftInOtherState = 0x1512081;

}  // namespace CommandLine::Code
