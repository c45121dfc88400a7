#include "enterprise/command_support/utils/named_once.h"

#include "core/common/format.h"
#include "enterprise/command_support/utils/error_codes.h"

namespace CommandLine {

void ThrowNamedTwice(Common::MessageId message, std::string_view option, std::u16string_view first,
                     std::u16string_view second) {
  throw Common::Error(Code::InvalidArgument, Format(message, option, first, second));
}

}  // namespace CommandLine
