#include "framework/options/value_options.h"

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/parameter_errors.h"
#include "framework/utils/value_text.h"
#include "messages/parameters.h"

namespace CommandLine {
namespace {

template <typename T>
T ParseValue(T (*parse)(std::u16string_view), std::u16string_view text,
             Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  try {
    return parse(text);
  } catch (const Common::Error& reason) {
    throw MakeInvalidValueError(text, where).SetNested(reason);
  }
}

}  // namespace

std::uint32_t ConvertOptionValueToDWord(std::u16string_view text) {
  return ParseValue(Utils::ConvertToNumber32, text);
}

std::uint64_t ConvertOptionValueToQWord(std::u16string_view text) {
  return ParseValue(Utils::ConvertToNumber, text);
}

Common::Guid ConvertOptionValueToGuid(std::u16string_view text) {
  return Common::GuidFromString(text).value_or(Common::Guid{});
}

Common::Guid ConvertOptionValueToStrictGuid(std::u16string_view text) {
  return ParseValue(Utils::ToGuid, text);
}

Utils::Size ConvertOptionValueToSize(std::u16string_view text) {
  return ParseValue(Utils::StringToSize, text);
}

VolumeVariant ConvertOptionValueToVolumeVariant(std::u16string_view text) {
  return ParseValue(MakeVolumeVariant, text);
}

std::string ConvertOptionValueToUtf8(std::u16string_view text) {
  return Common::Utf16ToUtf8(text);
}

std::vector<std::u16string> FixedListOption::Read(const CommandOption& option) const {
  std::vector<std::u16string> values = option.GetValues();
  if (values.size() != Count) {
    throw Common::Error(Code::InvalidValue,
                        Format(Msg::ValueCountWrong, option.GetSpelling(), Count));
  }
  return values;
}

}  // namespace CommandLine
