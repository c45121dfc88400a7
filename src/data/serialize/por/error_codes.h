#pragma once

#include "base/common/error.h"

namespace Por::Code {

inline constexpr Common::ErrorCode NullUnit = 0xFA000B;
inline constexpr Common::ErrorCode CannotSerialize = 0xFA0019;
/// The error has the property "Unit": a dump, without secrets, of where the element was sought.
inline constexpr Common::ErrorCode CannotDeserialize = 0xFA001A;

}  // namespace Por::Code
