#pragma once

#include "base/common/error.h"

/// The codes of the errors that the host raises by itself.
namespace Host::Code {

inline constexpr Common::ErrorCode AddonsNotLoaded = 0x1520001;
inline constexpr Common::ErrorCode UnexpectedFailure = 0x1520002;
inline constexpr Common::ErrorCode UnknownService = 0x1520003;

inline constexpr Common::ErrorCode OutputNotWritten = 0x1520010;
inline constexpr Common::ErrorCode InputNotRead = 0x1520011;
inline constexpr Common::ErrorCode FileNotOpened = 0x1520012;
inline constexpr Common::ErrorCode NotLocalFile = 0x1520013;
inline constexpr Common::ErrorCode LogNotWritten = 0x1520014;
inline constexpr Common::ErrorCode FileNotWritten = 0x1520015;
inline constexpr Common::ErrorCode PipeWithoutReader = 0x1520016;
inline constexpr Common::ErrorCode LinkToNoFile = 0x1520017;

inline constexpr Common::ErrorCode OwnerNotKnown = 0x1520020;
inline constexpr Common::ErrorCode ActivityNotFound = 0x1520021;
/// The work may have succeeded, have failed, or still be running.
inline constexpr Common::ErrorCode OutcomeUnknown = 0x1520022;
inline constexpr Common::ErrorCode QuestionNotAnswered = 0x1520023;
inline constexpr Common::ErrorCode Interrupted = 0x1520024;
/// The service has shown another activity for the one asked, or one activity in several rows.
inline constexpr Common::ErrorCode ActivityContradicted = 0x1520025;

}  // namespace Host::Code
