#pragma once

#include "base/common/error.h"

/// The codes of a recovery into a virtual machine for what its options name and its views do not
/// hold; the recovery's other codes are the migration library's. Scripts test them, so they never
/// change.
namespace MigrationManagement::Code {

inline constexpr Common::ErrorCode SpaceNotFound = 0x21F0004;
inline constexpr Common::ErrorCode CannotDefineVolume = 0x21F0006;
inline constexpr Common::ErrorCode DiskNotFound = 0x21F0007;
inline constexpr Common::ErrorCode VolumeNotFound = 0x21F0009;
inline constexpr Common::ErrorCode NoDiskForVolume = 0x21F000A;
inline constexpr Common::ErrorCode NoUnallocatedSpace = 0x21F000B;
inline constexpr Common::ErrorCode InvalidVolumeNumber = 0x21F000C;

}  // namespace MigrationManagement::Code
