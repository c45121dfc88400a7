#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/common/error.h"

// The form in which an error chain travels. After the version byte 01, each error, outermost first:
// a 32-bit code, a 64-bit id, its text, its properties, and a byte 00. A property is a name, a type
// ('A' or 'W' for a text, 'N' for a 64-bit number) and the value; "$file", "$func" and "$line" give
// the place. Texts are NUL-terminated UTF-8, numbers little-endian. Success is the byte 01 alone.

namespace Common {

inline constexpr ErrorCode UnreadableErrorCode = 0xFFF3;
/// The last error of a chain that was read only in part: its text says how many were not kept.
inline constexpr ErrorCode ErrorsLeftOutCode = 0xFFF4;

/// What is kept of a chain from outside, so that a peer cannot fill the memory or the screen: the
/// errors after the first ones are counted only, and longer texts are cut.
inline constexpr std::size_t MaxErrorsRead = 64;
inline constexpr std::size_t MaxErrorTextBytes = 4096;

std::vector<std::uint8_t> SerializeError(const Error& error);

/// The errors that are complete before the first fault; success when there are none. Never use it
/// for the outcome of an operation: garbage would pass for success.
///
/// Of a chain of more than MaxErrorsRead errors, the first MaxErrorsRead - 1 are kept and followed
/// by one with ErrorsLeftOutCode that counts the rest. A text or a property longer than
/// MaxErrorTextBytes is cut, and ends in "…".
Error DeserializeError(std::span<const std::uint8_t> bytes);

/// As DeserializeError, but only the lone byte 01 is success. Other bytes without a readable error
/// give an error with UnreadableErrorCode.
Error DeserializeOutcome(std::span<const std::uint8_t> bytes);

}  // namespace Common
