#pragma once

#include "base/common/error.h"

namespace Gtob::Gxt::Code {

inline constexpr Common::ErrorCode MalformedUnit = 0x14B000B;
inline constexpr Common::ErrorCode ItemNotResolved = 0x14B000F;
inline constexpr Common::ErrorCode ItemTypeNotFound = 0x14B0015;
inline constexpr Common::ErrorCode RootNotResolved = 0x14B0017;
inline constexpr Common::ErrorCode NoResolveRules = 0x14B0019;
inline constexpr Common::ErrorCode UnsupportedItemType = 0x14B001A;
inline constexpr Common::ErrorCode ErrorItem = 0x14B002C;
/// An item that a service gives for a key, a name or a path, and that is another.
inline constexpr Common::ErrorCode ItemAnswerContradicted = 0x14B002D;

}  // namespace Gtob::Gxt::Code
