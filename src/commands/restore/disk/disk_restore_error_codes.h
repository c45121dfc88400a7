#pragma once

#include "base/common/error.h"

/// The codes of the failures of disk recovery. Scripts test them, so they never change.
namespace CommandLine::Code {

inline constexpr Common::ErrorCode DiskCountsDiffer = 0x1510032;
inline constexpr Common::ErrorCode VolumeCountsDiffer = 0x1510033;
inline constexpr Common::ErrorCode InvalidValueForParameter = 0x151004B;
inline constexpr Common::ErrorCode AutomapVolumesFailed = 0x1510058;
inline constexpr Common::ErrorCode AutomapDisksFailed = 0x1510059;
inline constexpr Common::ErrorCode MbrCountsDiffer = 0x1510062;
inline constexpr Common::ErrorCode NoUnallocatedSpace = 0x151200F;
inline constexpr Common::ErrorCode InvalidBootMode = 0x1512039;

/// The disk manager's: it refuses to copy a disk whose volumes would have to change their size.
inline constexpr Common::ErrorCode VolumesNeedResizing = 0x950210;

}  // namespace CommandLine::Code
