#pragma once

#include "base/common/error.h"

/// The codes of the failures to show what a backup holds. Scripts test them, so they never change.
namespace CommandLine::Code {

inline constexpr Common::ErrorCode CannotGetBackupContent = 0x151002D;
inline constexpr Common::ErrorCode CannotListBackupContents = 0x1512023;
inline constexpr Common::ErrorCode CannotViewBackupFiles = 0x1512026;

}  // namespace CommandLine::Code
