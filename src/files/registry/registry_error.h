#pragma once

#include "base/common/error.h"

namespace Common::Registry {

namespace Code {
inline constexpr ErrorCode NotSupported = 0xBE0060;
inline constexpr ErrorCode InvalidInitializer = 0xBE0061;
inline constexpr ErrorCode CannotReadValue = 0xBE0062;
inline constexpr ErrorCode InvalidValueType = 0xBE0063;
inline constexpr ErrorCode ItemDeleted = 0xBE0064;
inline constexpr ErrorCode EntryDeleted = 0xBE0065;
inline constexpr ErrorCode CannotCreateDirectory = 0xBE0066;
inline constexpr ErrorCode CannotRemoveTag = 0xBE0068;
inline constexpr ErrorCode SubkeyNotFound = 0xBE0081;  ///< The path is its property "Key".
inline constexpr ErrorCode ValueNotFound = 0xBE0082;   ///< The name is its property "Value".
inline constexpr ErrorCode TypeMismatch = 0xBE0083;
}  // namespace Code

/// An error with one of the codes above and the text that belongs to that code.
Error MakeError(ErrorCode code, ErrorLocation where = ErrorLocation::Here());

}  // namespace Common::Registry
