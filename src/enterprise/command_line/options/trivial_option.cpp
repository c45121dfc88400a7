#include "enterprise/command_line/options/trivial_option.h"

#include "core/common/error.h"
#include "messages/parameters.h"

namespace CommandLine {

void ThrowNullOptional() {
  constexpr Common::ErrorCode NullOptionalCode = 0xAC0001;
  throw Common::Error(NullOptionalCode, Msg::OptionalIsNull);
}

std::u16string KeepOptionText(std::u16string_view text) {
  return std::u16string(text);
}

}  // namespace CommandLine
