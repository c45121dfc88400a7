#pragma once

#include "base/common/error.h"

/// The codes of the failures to find disks and volumes. Scripts test them, so they never change.
namespace CommandLine::Code {

inline constexpr Common::ErrorCode NoSectorSize = 0x1510018;
inline constexpr Common::ErrorCode VolumeNotFound = 0x151001E;
inline constexpr Common::ErrorCode DiskNotFound = 0x1510021;
inline constexpr Common::ErrorCode SpaceNotFound = 0x151005A;
inline constexpr Common::ErrorCode NoUnallocatedSize = 0x1512011;
inline constexpr Common::ErrorCode CannotDefineVolume = 0x1512017;
inline constexpr Common::ErrorCode NoDiskForVolume = 0x1512018;

}  // namespace CommandLine::Code
