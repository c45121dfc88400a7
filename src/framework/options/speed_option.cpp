/*
 * Splits a speed into a leading number and a suffix that picks the unit; a failure in either part
 * ends in the same invalid-value error.
 */
#include "framework/options/speed_option.h"

#include <limits>

#include "base/text_format/number_format.h"
#include "framework/options/keyword_option.h"

namespace CommandLine {
namespace {

constexpr std::uint32_t PercentMode = 0;
constexpr std::uint32_t KilobytesMode = 1;

constexpr Keyword<std::uint32_t> Suffixes[] = {
    {u"", PercentMode}, {u"p", PercentMode}, {u"kb", KilobytesMode}};

// This is 2^32, which a double holds exactly: 4294967295.5 is below it and is cut to 4294967295,
// while 4294967296 is refused before a cast that could not represent it.
constexpr double FirstSpeedTooHigh = std::numeric_limits<std::uint32_t>::max() + 1.0;

}  // namespace

ConfigurationManagement::SpeedConfiguration ConvertStringToSpeed(
    std::u16string_view text, const Common::ShownOnAsking& shown) {
  const auto number = TextFormat::NumberFormat().Parse(text);
  if (number && number->Value >= 0 && number->Value < FirstSpeedTooHigh) {
    // Whatever follows the number must be a suffix of the table: "512kb" has a number of length 3,
    // which leaves "kb".
    if (const auto mode = FindKeyword(Suffixes, text.substr(number->Length)))
      return {.Mode = *mode, .Value = static_cast<std::uint32_t>(number->Value)};
  }
  throw MakeInvalidValueError(shown.Show());
}

}  // namespace CommandLine
