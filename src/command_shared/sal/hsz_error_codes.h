#pragma once

#include "base/common/error.h"

/// The codes of the secure-zone options. Scripts test them, so they never change.
namespace CommandLine::Code {

inline constexpr Common::ErrorCode HszDiskNotGiven = 0x1512004;
inline constexpr Common::ErrorCode HszNotFound = 0x1512019;
inline constexpr Common::ErrorCode NoUnallocatedObjects = 0x1510023;
inline constexpr Common::ErrorCode GroupNotFound = 0x151005B;
inline constexpr Common::ErrorCode HszNotOnDisk = 0x1512041;
/// A backup failed after the zone had grown for it.
inline constexpr Common::ErrorCode HszLeftGrown = 0x1512042;

}  // namespace CommandLine::Code
