#pragma once

#include "base/common/error.h"

/// The codes of the plan commands' own failures. Scripts test them, so they never change.
namespace CommandLine::Code {

inline constexpr Common::ErrorCode MissingPlanId = 0x1510029;
inline constexpr Common::ErrorCode RestRequestFailed = 0x1510054;
inline constexpr Common::ErrorCode PlanNotFound = 0x151201A;
inline constexpr Common::ErrorCode PlanLayoutInterrupted = 0x1512072;

}  // namespace CommandLine::Code
