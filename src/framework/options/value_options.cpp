/*
 * Converts option texts to typed values. Nearly every converter hands its parser to ParseValue,
 * which turns the parser's error into one invalid-value error that quotes the text as the line
 * shows it. The lenient GUID converter and FixedListOption::Read go their own way: the first has
 * no error to report, and the second checks only how many texts there are.
 */
#include "framework/options/value_options.h"

#include <tuple>
#include <type_traits>

#include "base/common/format.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/parameter_errors.h"
#include "framework/utils/value_text.h"
#include "messages/command_utils.h"
#include "messages/parameters.h"

namespace CommandLine {
namespace {

/// Reads `text` by `parse`, which quotes nothing of it, or quotes it as `shown` shows it.
template <typename Parse>
auto ParseValue(Parse parse, std::u16string_view text, const Common::ShownOnAsking& shown,
                Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  try {
    // A parser that accepts `shown` gets it, as the lambdas below do; one that takes the text
    // alone has nothing to quote from.
    if constexpr (std::is_invocable_v<Parse, std::u16string_view, const Common::ShownOnAsking&>)
      return parse(text, shown);
    else
      return parse(text);
  } catch (const Common::Error& reason) {
    // The parser's own code, such as InvalidDiskNumber, moves to the nested error, so a caller
    // that looks at the outer one sees the invalid value. Exceptions of other types pass through
    // unchanged.
    throw MakeInvalidValueError(shown.Show(), where).SetNested(reason);
  }
}

}  // namespace

std::uint32_t ConvertOptionValueToDWord(std::u16string_view text,
                                        const Common::ShownOnAsking& shown) {
  return ParseValue(Utils::ConvertToNumber32, text, shown);
}

std::uint64_t ConvertOptionValueToQWord(std::u16string_view text,
                                        const Common::ShownOnAsking& shown) {
  return ParseValue(Utils::ConvertToNumber, text, shown);
}

// It takes no `shown` because it never refuses. Where a typing error must be noticed,
// ConvertOptionValueToStrictGuid is the one to use.
Common::Guid ConvertOptionValueToGuid(std::u16string_view text) {
  return Common::GuidFromString(text).value_or(Common::Guid{});
}

Common::Guid ConvertOptionValueToStrictGuid(std::u16string_view text,
                                            const Common::ShownOnAsking& shown) {
  return ParseValue(
      [](std::u16string_view guid, const Common::ShownOnAsking& quoted) {
        // ToGuid takes the finished quotation, not the means to ask for it, so Show runs for a
        // valid text too.
        return Utils::ToGuid(guid, quoted.Show());
      },
      text, shown);
}

Utils::Size ConvertOptionValueToSize(std::u16string_view text, const Common::ShownOnAsking& shown) {
  return ParseValue(
      [](std::u16string_view size, const Common::ShownOnAsking& quoted) {
        return Utils::StringToSize(size, quoted);
      },
      text, shown);
}

VolumeVariant ConvertOptionValueToVolumeVariant(std::u16string_view text,
                                                const Common::ShownOnAsking& shown) {
  return ParseValue(
      [](std::u16string_view volume, const Common::ShownOnAsking& quoted) {
        VolumeVariant read = MakeVolumeVariant(volume, quoted);
        // An alias is any text, which messages quote as the line shows it.
        if (read.OptionType == VOLUME_OPTION_TYPE_ALIAS)
          read.ShownText = quoted.Show().GetText();
        return read;
      },
      text, shown);
}

std::uint32_t ConvertOptionValueToDiskNumber(std::u16string_view text,
                                             const Common::ShownOnAsking& shown) {
  return ParseValue(
      [](std::u16string_view disk, const Common::ShownOnAsking& quoted) {
        if (const std::optional<std::uint32_t> number = ReadDiskNumber(disk, quoted))
          return *number;
        // No number means that the text is not written as a disk number. That is an error here,
        // while ConvertOptionValueToDiskPattern takes the same result as a pattern.
        throw Common::Error(Code::InvalidDiskNumber, Format(Msg::DiskNumberInvalid, quoted.Show()));
      },
      text, shown);
}

Common::TypedText ConvertOptionValueToDiskPattern(std::u16string_view text,
                                                  const Common::ShownOnAsking& shown) {
  return ParseValue(
      [](std::u16string_view disk, const Common::ShownOnAsking& quoted) {
        // The number only tells that the text names a disk; its digits are kept as written. In
        // "Disk 01" the last space is at 4, so substr(5) gives "01". In "01" there is no space,
        // and npos + 1 wraps to 0, which keeps the whole text.
        if (const std::optional<std::uint32_t> number = ReadDiskNumber(disk, quoted))
          return Common::TypedText(disk.substr(disk.find_last_of(u' ') + 1));
        return Common::TypedText(disk);
      },
      text, shown);
}

Common::TypedText ConvertOptionValueToVolumePattern(std::u16string_view text,
                                                    const Common::ShownOnAsking& shown) {
  return ParseValue(
      [](std::u16string_view volume, const Common::ShownOnAsking& quoted) {
        // Parsed only for the error it may throw; the pattern itself goes on as typed.
        std::ignore = MakeVolumeVariant(volume, quoted);
        return Common::TypedText(volume);
      },
      text, shown);
}

std::vector<Common::TypedText> FixedListOption::Read(const CommandOption& option) const {
  std::vector<std::u16string> texts = option.GetValues();
  // Each place has its own meaning, so a short list is not padded and a long one is not cut: with
  // a Count of 2, one text or three are refused.
  if (texts.size() != Count) {
    throw Common::Error(Code::InvalidValue,
                        Format(Msg::ValueCountWrong, option.GetSpelling(), Count));
  }
  std::vector<Common::TypedText> values;
  values.reserve(texts.size());
  // The list is local to this call, so its strings can be moved out.
  for (std::u16string& text : texts)
    values.emplace_back(std::move(text));
  return values;
}

}  // namespace CommandLine
