#pragma once

#include "base/common/error.h"

namespace Serialization::Code {

/// The elements do not match what the caller reads.
inline constexpr Common::ErrorCode InconsistentMetaInfo = 0x9C0002;
/// No element is open.
inline constexpr Common::ErrorCode NoMetaInfo = 0x9C0003;
/// The packet or a binary value in it cannot be decoded.
inline constexpr Common::ErrorCode NoData = 0x9C0004;
inline constexpr Common::ErrorCode CannotCreateObject = 0x9C0005;
inline constexpr Common::ErrorCode NoFactory = 0x9C0006;
inline constexpr Common::ErrorCode InvalidEnumValue = 0x9C0008;

}  // namespace Serialization::Code
