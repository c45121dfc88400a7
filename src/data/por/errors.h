#pragma once

#include <string_view>

#include "base/common/error.h"
#include "data/por/name.h"
#include "data/por/value_kind.h"

// The errors of the data model.

namespace Por {

namespace Code {
inline constexpr Common::ErrorCode Internal = 0xFA0001;
inline constexpr Common::ErrorCode TypeMismatch = 0xFA000A;
inline constexpr Common::ErrorCode PropertyNotFound = 0xFA000D;
inline constexpr Common::ErrorCode InvalidPattern = 0xFA000E;
inline constexpr Common::ErrorCode OutOfRange = 0xFA000F;
inline constexpr Common::ErrorCode DifferentProperties = 0xFA0010;
inline constexpr Common::ErrorCode DifferentTypes = 0xFA0011;
inline constexpr Common::ErrorCode DifferentTraits = 0xFA0012;
inline constexpr Common::ErrorCode FailedToConvert = 0xFA0018;
inline constexpr Common::ErrorCode BranchNotFound = 0xFA001B;
inline constexpr Common::ErrorCode TraitNotUnique = 0xFA001C;
inline constexpr Common::ErrorCode TraitNotFound = 0xFA001D;
inline constexpr Common::ErrorCode ElementNotFound = 0xFA0020;
inline constexpr Common::ErrorCode Corrupted = 0xFA0021;
/// A value of another kind than its field's, read by a `traced` field of a view. Logs and scripts
/// know it by the command line's number, since listings are what read such fields.
inline constexpr Common::ErrorCode UnreadableCell = 0x1510048;
}  // namespace Code

/// A failure that callers often expect and catch, so it is marked as worth only a debug trace.
class ModuleError : public Common::Error {
public:
  template <class Text>
  ModuleError(Common::ErrorCode code, const Text& text,
              Common::ErrorLocation where = Common::ErrorLocation::Here())
    : Error(code, text, where) {
    SetDebugTraceLevel();
  }
};

/// A unit is of another kind than was needed. These also trace the call stack, since the error's
/// own place does not tell who asked.
Common::Error MakeTypeMismatchError();
Common::Error MakeTypeMismatchError(ValueKind expected, ValueKind actual);
Common::Error MakePropertyTypeMismatchError(Name property, ValueKind expected, ValueKind actual);

Common::Error MakeElementNotFoundError(Name name);
Common::Error MakeMissingPropertyAccessError(std::string_view path);

}  // namespace Por
