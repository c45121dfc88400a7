#pragma once

#include "base/common/error.h"
#include "machine_lookups/vm_recovery/lookup_error_codes.h"

/// The codes of the failures of a recovery into a virtual machine, with those of what its options
/// name and its views do not hold (lookup_error_codes.h). Scripts test them, so they never change.
namespace MigrationManagement::Code {

inline constexpr Common::ErrorCode RemoteRequestFailed = 0x21F0001;
inline constexpr Common::ErrorCode VmResolutionFailed = 0x21F0002;
/// A size in no known unit, or one too large for 64 bits. It has no text.
inline constexpr Common::ErrorCode InvalidSize = 0x21F0003;
inline constexpr Common::ErrorCode NoSectorSize = 0x21F0008;
inline constexpr Common::ErrorCode DisksNotMapped = 0x21F000D;
inline constexpr Common::ErrorCode VolumesNotMapped = 0x21F000E;
inline constexpr Common::ErrorCode HostNotFound = 0x21F000F;
inline constexpr Common::ErrorCode HostVersionNotFound = 0x21F0010;
inline constexpr Common::ErrorCode VmNameMissing = 0x21F0012;
inline constexpr Common::ErrorCode VmNameAmbiguous = 0x21F0013;

}  // namespace MigrationManagement::Code
