#include "enterprise/command_support/options/overwrite_option.h"

#include "core/common/format.h"
#include "enterprise/command_support/utils/error_codes.h"
#include "messages/options.h"

namespace CommandLine {

OverwriteMode GetOverwriteOption(std::u16string_view text) {
  if (text == u"always")
    return OverwriteMode::Always;
  if (text == u"never")
    return OverwriteMode::Never;
  if (text == u"older")
    return OverwriteMode::Older;
  throw Common::Error(Code::InvalidArgument, Format(Msg::ParameterValueInvalid, text));
}

}  // namespace CommandLine
