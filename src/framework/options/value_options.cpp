#include "framework/options/value_options.h"

#include <tuple>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/parameter_errors.h"
#include "framework/utils/value_text.h"
#include "messages/command_utils.h"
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

std::uint32_t ConvertOptionValueToDiskNumber(std::u16string_view text) {
  return ParseValue(
      +[](std::u16string_view disk) {
        if (const std::optional<std::uint32_t> number = ReadDiskNumber(disk))
          return *number;
        throw Common::Error(Code::InvalidDiskNumber, Format(Msg::DiskNumberInvalid, disk));
      },
      text);
}

std::u16string ConvertOptionValueToDiskPattern(std::u16string_view text) {
  return ParseValue(
      +[](std::u16string_view disk) {
        if (const std::optional<std::uint32_t> number = ReadDiskNumber(disk))
          return std::u16string(disk.substr(disk.find_last_of(u' ') + 1));
        return std::u16string(disk);
      },
      text);
}

std::u16string ConvertOptionValueToVolumePattern(std::u16string_view text) {
  return ParseValue(
      +[](std::u16string_view volume) {
        std::ignore = MakeVolumeVariant(volume);
        return std::u16string(volume);
      },
      text);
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
