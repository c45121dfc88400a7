/*
 * Holds the shared throw for an absent value and the converters that leave a text unchanged.
 */
#include "framework/options/trivial_option.h"

#include "framework/utils/error_codes.h"
#include "messages/parameters.h"

namespace CommandLine {

void ThrowNullOptional() {
  throw Common::Error(Code::NullOptional, Msg::OptionalIsNull);
}

std::u16string KeepOptionText(std::u16string_view text) {
  return std::u16string(text);
}

// ValueOption and ListOption recognize this function by its address and then build the value
// without calling it, so a change here would not reach them.
Common::TypedText KeepTypedText(std::u16string_view text) {
  return Common::TypedText(text);
}

}  // namespace CommandLine
