#pragma once

#include "base/common/error.h"

/// The codes by which the validation service reports what it found in a backup, besides the
/// file system's Corrupted. The service gives them; the results name them in words.
namespace CommandLine::Code {

/// Two codes of a wrong password.
inline constexpr Common::ErrorCode WrongPassword = 0x4002F;
inline constexpr Common::ErrorCode PasswordRefused = 0x4001F4;
inline constexpr Common::ErrorCode CorruptedData = 0x15E0021;

}  // namespace CommandLine::Code
