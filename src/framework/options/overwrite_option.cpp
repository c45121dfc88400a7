#include "framework/options/overwrite_option.h"

#include "base/common/format.h"
#include "framework/utils/error_codes.h"
#include "messages/options.h"

namespace CommandLine {

OverwriteMode GetOverwriteOption(std::u16string_view text, const Common::ShownValue& shown) {
  if (text == u"always")
    return OverwriteMode::Always;
  if (text == u"never")
    return OverwriteMode::Never;
  if (text == u"older")
    return OverwriteMode::Older;
  throw Common::Error(Code::InvalidArgument, Format(Msg::ParameterValueInvalid, shown));
}

}  // namespace CommandLine
