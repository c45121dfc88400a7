#include "framework/utils/named_once.h"

#include "base/common/format.h"
#include "framework/utils/error_codes.h"

namespace CommandLine {

void ThrowNamedTwice(Common::MessageId message, std::string_view option, std::u16string_view first,
                     std::u16string_view second) {
  throw Common::Error(Code::InvalidArgument, Format(message, option, first, second));
}

}  // namespace CommandLine
