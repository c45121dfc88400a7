#include "enterprise/command_line/options/trivial_option.h"

#include "core/common/error.h"
#include "messages/parameters.h"

namespace CommandLine {

void ThrowNullOptional() {
  constexpr Common::ErrorCode NullOptionalCode = 0xAC0001;
  throw Common::Error(NullOptionalCode, Msg::OptionalIsNull);
}

}  // namespace CommandLine
