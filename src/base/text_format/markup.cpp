/*
 * Fills numbered placeholders by rewriting the text in place, one index for each call of Apply.
 * Apply finds a placeholder of its index, reads its parts with ReadSegment and replaces it with
 * what FormatValue makes of them. The order of the calls matters, since the index is only a
 * counter of them.
 */
#include "base/text_format/markup.h"

#include <array>
#include <clocale>
#include <limits>

#include "base/common/number_text.h"
#include "base/common/safe_assert.h"
#include "base/common/text_conversion.h"
#include "base/text_format/choice_style.h"
#include "base/text_format/number_text.h"
#include "messages/text_format.h"

namespace Fdisk {
namespace {

constexpr std::size_t None = std::u16string_view::npos;
constexpr double UnitFactor = 1024;
constexpr std::array UnitNames{Msg::BytesizeBytes, Msg::BytesizeKB, Msg::BytesizeMB,
                               Msg::BytesizeGB, Msg::BytesizeTB};

/// The text between the delimiter at `position` and the next of the same depth, to which
/// `position` then moves. It stays on a closing brace, and becomes None when the text ends first.
std::u16string_view ReadSegment(std::u16string_view text, std::size_t& position) {
  if (position == None || text[position] == u'}')
    return {};
  const std::size_t start = position + 1;
  int depth = 0;
  for (position = start; position < text.size(); ++position) {
    const char16_t unit = text[position];
    // Tested before the depth changes, so a closing brace at depth 0 ends the segment and the
    // depth never falls below 0. Commas within nested braces are passed over.
    if (depth == 0 && (unit == u'}' || unit == u','))
      return text.substr(start, position - start);
    depth += (unit == u'{') - (unit == u'}');
  }
  position = None;
  return {};
}

/// With 0 digits, cuts the decimal point too.
std::u16string_view CutFraction(std::u16string_view number, std::uint64_t digits) {
  const std::size_t point = number.find(Common::Widen(std::localeconv()->decimal_point));
  // A count as large as the text cuts nothing, and stopping here also keeps the sum below from
  // overflowing. Digits are cut, not rounded: "3.149" with 2 gives "3.14".
  if (point == None || digits >= number.size())
    return number;
  return number.substr(0, digits == 0 ? point : point + 1 + digits);
}

std::u16string SubformatCurrency(std::u16string_view value, std::u16string_view style) {
  const std::uint64_t digits = Common::ParseUnsigned(style).value_or(0);
  // Without a readable count the value stays whole, whereas CutFraction would drop its fraction
  // for 0.
  return std::u16string(digits == 0 ? value : CutFraction(value, digits));
}

std::u16string SubformatChoice(std::u16string_view value, std::u16string_view style) {
  const auto read = [](std::u16string_view text) {
    // What cannot be read counts as the largest number, so such a limit lies above every smaller
    // value.
    return Common::ParseUnsigned(text).value_or(std::numeric_limits<std::uint64_t>::max());
  };
  for (const TextFormat::ChoiceCase& candidate : TextFormat::ReadChoiceCases(style)) {
    // A case that holds but has no text is passed over, and a later one may still be chosen.
    if (candidate.Holds(read(value) <=> read(candidate.Limit)) && !candidate.Text.empty())
      return candidate.Text;
  }
  return {};
}

std::u16string SubformatBytesize(std::u16string_view value, std::u16string_view style) {
  auto size = static_cast<double>(Common::ParseUnsigned(value).value_or(0));
  std::size_t measureID = 0;
  while (size >= UnitFactor) {
    size /= UnitFactor;
    ++measureID;
  }

  // For 1536 and style 2 the size is 1.5 in unit 1, so "1.500000" is cut to "1.50". Plain bytes
  // have no fraction to show.
  const std::uint64_t digits = measureID == 0 ? 0 : Common::ParseUnsigned(style).value_or(0);
  std::u16string text(CutFraction(Common::Widen(std::to_string(size)), digits));
  text += u' ';
  SAFE_ASSERT(measureID < UnitNames.size());
  // From 1024^5 on there is no name left, and the text ends after the space.
  if (measureID < UnitNames.size())
    text += Messages::GetText(UnitNames[measureID]);
  return text;
}

std::u16string FormatValue(std::u16string_view value, std::u16string_view keyword,
                           std::u16string_view style) {
  if (keyword.empty() || keyword == u"simple")
    return std::u16string(value);
  if (keyword == u"choice")
    return SubformatChoice(value, style);
  if (keyword == u"bytesize")
    return SubformatBytesize(value, style);
  if (keyword == u"currency")
    return SubformatCurrency(value, style);
  SAFE_ASSERT(false);
  return {};
}

}  // namespace

Markup& Markup::Apply(std::u16string_view value) {
  const unsigned index = ArgumentIndex++;
  for (std::size_t open = Text.find(u'{'); open != None;) {
    std::size_t end = open;
    if (Common::ParseUnsigned(ReadSegment(Text, end)) != index) {
      // Goes on from the end of the index, not of the placeholder, so that a {0} nested in the
      // style of {1,choice,...} is found. If the text ended first, the search from None finds
      // nothing and the loop stops.
      open = Text.find(u'{', end);
      continue;
    }
    const std::u16string_view keyword = TextFormat::Details::TrimSpaces(ReadSegment(Text, end));
    const std::u16string_view style = ReadSegment(Text, end);
    if (end == None)
      break;
    // The keyword and the style are views into Text, so the output must be complete before Text is
    // changed.
    const std::u16string output = FormatValue(value, keyword, style);
    Text.replace(open, end + 1 - open, output);
    // Skips the output, so a value that contains its own placeholder is not filled again without
    // end.
    open = Text.find(u'{', open + output.size());
  }
  return *this;
}

}  // namespace Fdisk
