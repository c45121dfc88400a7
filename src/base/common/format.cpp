/*
 * Fills numbered placeholders, and turns each accepted type of argument into the UTF-16 text that
 * is filled in. The two public functions share one template for both character widths, and the
 * ArgumentText overloads prepare what Format passes to it.
 */
#include "base/common/format.h"

#include <algorithm>

#include "base/common/characters.h"
#include "base/common/number_text.h"
#include "base/common/text_conversion.h"

namespace Common {
namespace {

// `copied` marks how much of the pattern has been dealt with. A '{' that opens no placeholder is
// passed over and copied with the next stretch, so "{{0}}" with the argument "x" gives "{x}".
template <class Char>
std::basic_string<Char> Substitute(std::basic_string_view<Char> pattern,
                                   std::span<const std::basic_string<Char>> arguments) {
  std::basic_string<Char> result;
  std::size_t copied = 0;
  for (auto open = pattern.find('{'); open != pattern.npos; open = pattern.find('{', open + 1)) {
    std::size_t close = open + 1;
    std::size_t index = 0;
    // The index stops growing once it is out of range, so that it cannot wrap around.
    for (; close < pattern.size() && IsAsciiDigit(pattern[close]); ++close)
      index = std::min(index * 10 + (pattern[close] - '0'), arguments.size());
    if (close == open + 1 || !pattern.substr(close).starts_with('}'))
      continue;
    // With the single argument "x", "{0} {1} {0}" gives "x {1} {0}": the break leaves later
    // placeholders alone, even those that have an argument.
    if (index == arguments.size())
      break;
    result.append(pattern.substr(copied, open - copied)).append(arguments[index]);
    copied = close + 1;
  }
  result.append(pattern.substr(copied));
  return result;
}

}  // namespace

std::u16string SubstitutePlaceholders(std::u16string_view pattern,
                                      std::span<const std::u16string> arguments) {
  return Substitute(pattern, arguments);
}

std::string SubstitutePlaceholdersNarrow(std::string_view pattern,
                                         std::span<const std::string> arguments) {
  return Substitute(pattern, arguments);
}

namespace Detail {

std::u16string ArgumentText(std::u16string_view text) {
  return std::u16string(text);
}

// The null test comes first because a string cannot be made from a null pointer.
std::u16string ArgumentText(const char16_t* text) {
  return text ? text : u"";
}

std::u16string ArgumentText(std::string_view utf8) {
  return Utf8ToUtf16(utf8);
}

std::u16string ArgumentText(const char* utf8) {
  return Utf8ToUtf16(utf8 ? utf8 : "");
}

std::u16string ArgumentText(MessageId message) {
  return Messages::GetText(message);
}

std::u16string ArgumentText(const Guid& guid) {
  return GuidToText(guid);
}

std::u16string ArgumentText(std::int64_t number) {
  return ToDecimalText(number);
}

std::u16string ArgumentText(std::uint64_t number) {
  return ToDecimalText(number);
}

}  // namespace Detail
}  // namespace Common
