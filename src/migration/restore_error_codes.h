#pragma once

#include "base/common/error.h"

/// The codes of the failures of a recovery into a virtual machine. Scripts test them, so they
/// never change.
namespace MigrationManagement::Code {

inline constexpr Common::ErrorCode RemoteRequestFailed = 0x21F0001;
inline constexpr Common::ErrorCode VmResolutionFailed = 0x21F0002;
/// A size in no known unit, or one too large for 64 bits. It has no text.
inline constexpr Common::ErrorCode InvalidSize = 0x21F0003;
inline constexpr Common::ErrorCode SpaceNotFound = 0x21F0004;
inline constexpr Common::ErrorCode CannotDefineVolume = 0x21F0006;
inline constexpr Common::ErrorCode DiskNotFound = 0x21F0007;
inline constexpr Common::ErrorCode NoSectorSize = 0x21F0008;
inline constexpr Common::ErrorCode VolumeNotFound = 0x21F0009;
inline constexpr Common::ErrorCode NoDiskForVolume = 0x21F000A;
inline constexpr Common::ErrorCode NoUnallocatedSpace = 0x21F000B;
inline constexpr Common::ErrorCode InvalidVolumeNumber = 0x21F000C;
inline constexpr Common::ErrorCode DisksNotMapped = 0x21F000D;
inline constexpr Common::ErrorCode VolumesNotMapped = 0x21F000E;
inline constexpr Common::ErrorCode HostNotFound = 0x21F000F;
inline constexpr Common::ErrorCode HostVersionNotFound = 0x21F0010;
inline constexpr Common::ErrorCode VmNameMissing = 0x21F0012;
inline constexpr Common::ErrorCode VmNameAmbiguous = 0x21F0013;

}  // namespace MigrationManagement::Code
