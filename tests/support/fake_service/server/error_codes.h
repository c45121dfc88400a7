#pragma once

#include "base/common/error.h"

/// The errors that the fake service raises by itself.
namespace Fake::Code {

inline constexpr Common::ErrorCode UnknownService = 0xFAC0001;
inline constexpr Common::ErrorCode WrongLogon = 0xFAC0002;
inline constexpr Common::ErrorCode WrongTicket = 0xFAC0003;
inline constexpr Common::ErrorCode NoHandler = 0xFAC0004;
inline constexpr Common::ErrorCode HandlerThrew = 0xFAC0005;
inline constexpr Common::ErrorCode NotThatCall = 0xFAC0007;
inline constexpr Common::ErrorCode NoSuchView = 0xFAC0020;

}  // namespace Fake::Code
