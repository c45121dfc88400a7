#pragma once

#include "base/common/error.h"

/// The codes of the firmware's boot variables. Callers test NotFound, so none of them changes.
namespace Uefi::Code {

inline constexpr Common::ErrorCode InvalidState = 0x12F0003;
inline constexpr Common::ErrorCode BadBootPath = 0x12F0005;
inline constexpr Common::ErrorCode NotImplemented = 0x12F0006;
inline constexpr Common::ErrorCode BadBootSignature = 0x12F0007;
/// The variable does not exist. Nothing else has this code.
inline constexpr Common::ErrorCode NotFound = 0x12F0008;
inline constexpr Common::ErrorCode CannotOpen = 0x12F000A;
/// A size out of bounds, a short transfer, or a read or removal that failed.
inline constexpr Common::ErrorCode BadSize = 0x12F000B;
inline constexpr Common::ErrorCode BadLoadOption = 0x12F000D;
inline constexpr Common::ErrorCode CannotClone = 0x12F000F;
inline constexpr Common::ErrorCode CannotLoadOrder = 0x12F0010;
inline constexpr Common::ErrorCode CannotWrite = 0x12F0011;

}  // namespace Uefi::Code
