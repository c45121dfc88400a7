#include "framework/utils/volume_variant.h"

#include <algorithm>
#include <cstdlib>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "framework/utils/argument_text.h"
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

/// A text quoted as it is, where the caller has no other form of it.
class AsItIs final : public Common::ShownOnAsking {
public:
  explicit AsItIs(std::u16string_view text) : Text(text) {}
  Common::ShownValue Show() const override { return Common::ShownValue(std::u16string(Text)); }

private:
  std::u16string_view Text;
};

VolumeVariant ByPlaceOnDisk(VolumeOptionType type, const Common::ShownOnAsking& shown,
                            std::u16string_view disk, std::u16string_view numberOnDisk) {
  try {
    return {.DiskNumber = Utils::ConvertToNumber32(disk),
            .NumberOnDisk = Utils::ConvertToNumber32(numberOnDisk),
            .OptionType = type};
  } catch (const Error& reason) {
    throw Error(Code::InvalidDiskNumber, Format(Msg::DiskNumberInvalid, shown.Show()))
        .SetNested(reason);
  }
}

constexpr std::u16string_view DiskWord = u"disk ";
constexpr std::u16string_view UnallocatedWord = u"unallocated";
/// The names of the dynamic groups' spaces, which a number ends: "Dyn<n>", "Unallocated-Dyn<k>".
constexpr std::u16string_view DynamicNames[] = {u"dyn", u"unallocated-dyn"};

/// A number in one of the forms that strtod or strtoull (of any base) read whole, or in the
/// hexadecimal form "<digits>h", after an optional sign.
bool ReadsAsNumber(std::u16string_view text) {
  if (!std::ranges::all_of(text, [](char16_t unit) { return unit < 0x80; }))
    return false;
  const std::string narrow = Common::Utf16ToUtf8(text);
  std::size_t start = narrow.find_first_not_of(" \t");
  if (start == narrow.npos)
    return false;
  std::size_t first = start + (narrow[start] == '+' || narrow[start] == '-' ? 1 : 0);
  const auto isDigit = [&](std::size_t at) {
    return at < narrow.size() && narrow[at] >= '0' && narrow[at] <= '9';
  };
  // "inf" and "nan" are words, and a word may be a pattern.
  if (!isDigit(first) && !(narrow[first] == '.' && isDigit(first + 1)))
    return false;
  const std::size_t end = narrow.find_last_not_of(" \t") + 1;
  const std::string number = narrow.substr(start, end - start);
  const auto readsWhole = [&](auto parse) {
    char* stop = nullptr;
    parse(number.c_str(), &stop);
    return stop == number.c_str() + number.size();
  };
  const std::string hex = number.ends_with('h') || number.ends_with('H')
                              ? number.substr(first - start, number.size() - (first - start) - 1)
                              : std::string();
  return readsWhole([](const char* at, char** stop) { std::strtod(at, stop); }) ||
         readsWhole([](const char* at, char** stop) { std::strtoull(at, stop, 0); }) ||
         (!hex.empty() && hex.find_first_not_of("0123456789abcdefABCDEF") == hex.npos);
}

/// Refuses a piece of a name where a number stands that is written otherwise.
void RefuseNumberWrittenOtherwise(std::u16string_view piece, const Common::ShownOnAsking& shown,
                                  Common::ErrorCode code, Common::MessageId message) {
  if (IsNumberWrittenOtherwise(piece))
    throw Error(code, Format(message, shown.Show()));
}

/// "E" or "e:": a drive letter, with or without its colon, as the README reads it.
bool IsLetterText(std::u16string_view text) {
  return (text.size() == 1 || (text.size() == 2 && text[1] == u':')) &&
         Utils::StartsWithLetter(text);
}

VolumeVariant ByNumber(std::u16string_view text, const Common::ShownOnAsking& shown) {
  try {
    return {.Number = Utils::ConvertToNumber32(text), .OptionType = VOLUME_OPTION_TYPE_NUMBER};
  } catch (const Error& reason) {
    throw MakeInvalidVolumeNumberError(shown.Show()).SetNested(reason);
  }
}

/// The word and a number that the listings write "Disk 1", written another way: "Disk1", " Disk 1",
/// "Disk<TAB>1", "Disk01", "disk+1", or the word with no number at all ("Disk", "DISK", "Disk ").
/// Such a text is meant as a disk of the listings, and names none of them. "disk-1" is not one: it
/// is a disk manager's own name.
bool IsListedDiskWrittenOtherwise(std::u16string_view text) {
  constexpr std::u16string_view word = DiskWord.substr(0, DiskWord.size() - 1);
  std::u16string compact;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!IsBlank(text.substr(at, 1)))
      compact += text[at];
  }
  if (compact.size() < word.size() ||
      !Utils::EqualsIgnoreCase(std::u16string_view(compact).substr(0, word.size()), word))
    return false;
  const std::u16string_view number = std::u16string_view(compact).substr(word.size());
  return number.empty() || Utils::IsAllDigits(number) ||
         (number.front() != u'-' && ReadsAsNumber(number));
}

}  // namespace

VolumeVariant MakeVolumeVariant(std::u16string_view text) {
  return MakeVolumeVariant(text, AsItIs(text));
}

VolumeVariant MakeVolumeVariant(std::u16string_view text, const Common::ShownOnAsking& shown) {
  if (Common::IsGuidText(Common::Utf16ToUtf8(text)))
    return ByGuid(std::u16string(text));
  if (IsLetterText(text))
    return {.Letter = text.front(), .OptionType = VOLUME_OPTION_TYPE_LETTER};
  if (Utils::IsAllDigits(text))
    return ByNumber(text, shown);
  if (Utils::EqualsIgnoreCase(text, u"all"))
    return {.OptionType = VOLUME_OPTION_TYPE_ALL};
  // A number, or a name that the listings show, with a number written some other way names none
  // of the volumes that they show, and is no pattern that anyone meant.
  RefuseNumberWrittenOtherwise(text, shown, Code::InvalidVolumeNumber, Msg::VolumeNumberInvalid);

  const std::vector<std::u16string> pieces = Utils::SplitByToken(text, u"-");
  const auto isNumber = [](const std::u16string& piece) {
    return Utils::IsAllDigits(piece) || IsNumberWrittenOtherwise(piece);
  };
  const bool isUnallocated =
      pieces.size() == 3 && Utils::ToLower(pieces[0]).starts_with(UnallocatedWord);
  if ((pieces.size() == 2 && std::ranges::all_of(pieces, isNumber)) || isUnallocated) {
    for (std::size_t each = isUnallocated ? 1 : 0; each < pieces.size(); ++each)
      RefuseNumberWrittenOtherwise(pieces[each], shown, Code::InvalidDiskNumber,
                                   Msg::DiskNumberInvalid);
  }
  if (pieces.size() == 2 && std::ranges::all_of(pieces, Utils::IsAllDigits))
    return ByPlaceOnDisk(VOLUME_OPTION_TYPE_DISK_VOLUME, shown, pieces[0], pieces[1]);
  if (isUnallocated)
    return ByPlaceOnDisk(VOLUME_OPTION_TYPE_UNALLOCATED, shown, pieces[1], pieces[2]);
  // "Dyn<n>" and "Unallocated-Dyn<k>".
  const std::u16string lower = Utils::ToLower(text);
  for (const std::u16string_view prefix : DynamicNames) {
    if (lower.starts_with(prefix))
      RefuseNumberWrittenOtherwise(text.substr(prefix.size()), shown, Code::InvalidVolumeNumber,
                                   Msg::VolumeNumberInvalid);
  }
  return {.Text = Common::TypedText(text), .OptionType = VOLUME_OPTION_TYPE_ALIAS};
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
      return volume.ShownText.empty() ? volume.Text.Typed() : volume.ShownText;
    default:
      return Messages::GetText(Msg::VolumeFormUnsupported);
  }
}

std::optional<std::uint32_t> ReadDiskNumber(std::u16string_view text) {
  return ReadDiskNumber(text, AsItIs(text));
}

std::optional<std::uint32_t> ReadDiskNumber(std::u16string_view text,
                                            const Common::ShownOnAsking& shown) {
  std::u16string_view number = text;
  if (number.size() > DiskWord.size() &&
      Utils::EqualsIgnoreCase(number.substr(0, DiskWord.size()), DiskWord))
    number.remove_prefix(DiskWord.size());
  if (IsNumberWrittenOtherwise(number))
    throw Error(Code::InvalidDiskNumber, Format(Msg::DiskNumberInvalid, shown.Show()));
  if (!Utils::IsAllDigits(number)) {
    if (IsListedDiskWrittenOtherwise(text))
      throw Error(Code::InvalidDiskNumber, Format(Msg::DiskNumberInvalid, shown.Show()));
    return std::nullopt;
  }
  try {
    return Utils::ConvertToNumber32(number);
  } catch (const Error& reason) {
    throw Error(Code::InvalidDiskNumber, Format(Msg::DiskNumberInvalid, shown.Show()))
        .SetNested(reason);
  }
}

bool IsNumberWrittenOtherwise(std::u16string_view text) {
  return !Utils::IsAllDigits(text) && ReadsAsNumber(text);
}

Error MakeInvalidVolumeNumberError(std::u16string_view text, Common::ErrorLocation where) {
  return {Code::InvalidVolumeNumber, Format(Msg::VolumeNumberInvalid, text), where};
}

Error MakeInvalidVolumeNumberError(const Common::ShownValue& shown, Common::ErrorLocation where) {
  return {Code::InvalidVolumeNumber, Format(Msg::VolumeNumberInvalid, shown), where};
}

}  // namespace CommandLine
