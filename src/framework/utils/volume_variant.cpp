#include "framework/utils/volume_variant.h"

#include <algorithm>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/value_text.h"
#include "messages/command_utils.h"

namespace CommandLine {
namespace {

using Common::Error;

/// `text` has passed IsGuidText, which allows braces around it and blanks for its hyphens.
VolumeVariant ByGuid(std::u16string text) {
  std::erase(text, u'{');
  std::erase(text, u'}');
  std::ranges::replace(text, u' ', u'-');
  return {.Guid = Utils::ToGuid(text), .OptionType = VOLUME_OPTION_TYPE_GUID};
}

VolumeVariant ByPlaceOnDisk(VolumeOptionType type, std::u16string_view text,
                            std::u16string_view disk, std::u16string_view numberOnDisk) {
  try {
    return {.DiskNumber = Utils::ConvertToNumber32(disk),
            .NumberOnDisk = Utils::ConvertToNumber32(numberOnDisk),
            .OptionType = type};
  } catch (const Error& reason) {
    throw Error(Code::InvalidDiskNumber, Format(Msg::DiskNumberInvalid, text)).SetNested(reason);
  }
}

/// "E" or "e:": a drive letter, with or without its colon, as the README reads it.
bool IsLetterText(std::u16string_view text) {
  return (text.size() == 1 || (text.size() == 2 && text[1] == u':')) &&
         Utils::StartsWithLetter(text);
}

VolumeVariant ByNumber(std::u16string_view text) {
  try {
    return {.Number = Utils::ConvertToNumber32(text), .OptionType = VOLUME_OPTION_TYPE_NUMBER};
  } catch (const Error& reason) {
    throw MakeInvalidVolumeNumberError(text).SetNested(reason);
  }
}

}  // namespace

VolumeVariant MakeVolumeVariant(std::u16string_view text) {
  if (Common::IsGuidText(Common::Utf16ToUtf8(text)))
    return ByGuid(std::u16string(text));
  if (IsLetterText(text))
    return {.Letter = text.front(), .OptionType = VOLUME_OPTION_TYPE_LETTER};
  if (Utils::IsAllDigits(text))
    return ByNumber(text);
  if (Utils::EqualsIgnoreCase(text, u"all"))
    return {.OptionType = VOLUME_OPTION_TYPE_ALL};

  const std::vector<std::u16string> pieces = Utils::SplitByToken(text, u"-");
  if (pieces.size() == 2 && std::ranges::all_of(pieces, Utils::IsAllDigits))
    return ByPlaceOnDisk(VOLUME_OPTION_TYPE_DISK_VOLUME, text, pieces[0], pieces[1]);
  if (pieces.size() == 3 && Utils::ToLower(pieces[0]).starts_with(u"unallocated"))
    return ByPlaceOnDisk(VOLUME_OPTION_TYPE_UNALLOCATED, text, pieces[1], pieces[2]);
  return {.Text = std::u16string(text), .OptionType = VOLUME_OPTION_TYPE_ALIAS};
}

std::u16string VolumeVariantToText(const VolumeVariant& volume) {
  switch (volume.OptionType) {
    case VOLUME_OPTION_TYPE_LETTER:
      return {volume.Letter};
    case VOLUME_OPTION_TYPE_NUMBER:
      return Utils::UIntToText(volume.Number);
    case VOLUME_OPTION_TYPE_DISK_VOLUME:
      return Utils::UIntToText(volume.DiskNumber) + u'-' + Utils::UIntToText(volume.NumberOnDisk);
    case VOLUME_OPTION_TYPE_GUID:
      return Common::GuidToText(volume.Guid);
    case VOLUME_OPTION_TYPE_ALIAS:
      return volume.Text;
    default:
      return Messages::GetText(Msg::VolumeFormUnsupported);
  }
}

Error MakeInvalidVolumeNumberError(std::u16string_view text, Common::ErrorLocation where) {
  return {Code::InvalidVolumeNumber, Format(Msg::VolumeNumberInvalid, text), where};
}

}  // namespace CommandLine
