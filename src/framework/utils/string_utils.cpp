/*
 * Tests, searches, cuts and joins UTF-16 texts. Comparisons that ignore case put both sides
 * through the same ASCII folding, and the variants for UTF-8 convert their argument and call the
 * UTF-16 ones. The cutting functions that return views point into the caller's text, which must
 * outlive them.
 */
#include "framework/utils/string_utils.h"

#include <algorithm>

#include "base/common/characters.h"
#include "base/common/text_conversion.h"
#include "base/common/token_parser.h"

namespace CommandLine::Utils {
namespace {

using Common::IsAsciiDigit;
using Common::IsAsciiLetter;

constexpr auto LowerCase = Common::ToAsciiLower<char16_t>;

bool IsIdentifierCharacter(char16_t symbol) {
  return IsAsciiLetter(symbol) || IsAsciiDigit(symbol) || symbol == u'_';
}

}  // namespace

bool StartsWithLetter(std::u16string_view text) {
  return !text.empty() && IsAsciiLetter(text.front());
}

bool IsIdentifier(std::u16string_view text) {
  // A digit may come first: "1a" passes. The test for empty is needed as all_of holds for no
  // characters.
  return !text.empty() && std::ranges::all_of(text, IsIdentifierCharacter);
}

bool IsAllDigits(std::u16string_view text) {
  return !text.empty() && std::ranges::all_of(text, IsAsciiDigit);
}

bool EndsWithDigit(std::u16string_view text) {
  return !text.empty() && IsAsciiDigit(text.back());
}

bool StartsWithDash(std::u16string_view text) {
  return text.starts_with(u'-');
}

bool StartsWithDoubleDash(std::u16string_view text) {
  return text.starts_with(u"--");
}

std::u16string_view LeadingIdentifier(std::u16string_view text) {
  return {text.begin(), std::ranges::find_if_not(text, IsIdentifierCharacter)};
}

std::u16string ToLower(std::u16string_view text) {
  return Common::ToAsciiLowerText(text);
}

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  return std::ranges::equal(a, b, {}, LowerCase, LowerCase);
}

bool EqualsIgnoreCaseUtf8(std::u16string_view text, std::string_view keyword) {
  return EqualsIgnoreCase(text, Common::Utf8ToUtf16(keyword));
}

bool ContainsIgnoreCase(std::u16string_view needle, std::u16string_view haystack) {
  // A search for an empty needle finds an empty range, which would read as not found, so it is
  // answered first.
  return needle.empty() || !std::ranges::search(haystack, needle, {}, LowerCase, LowerCase).empty();
}

bool ContainsIgnoreCaseUtf8(std::string_view needle, std::u16string_view haystack) {
  return ContainsIgnoreCase(Common::Utf8ToUtf16(needle), haystack);
}

std::u16string_view SubstrBeforeAnyOf(std::u16string_view text, std::u16string_view characters) {
  return text.substr(0, text.find_first_of(characters));
}

std::u16string_view TrimLeadingAnyOf(std::u16string_view text, std::u16string_view characters) {
  // Where the text has nothing but these characters the search gives npos, and substr would throw
  // for it; min makes that the end, and the result empty.
  return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

NameAndValue SplitNameValue(std::u16string_view token, std::u16string_view separators) {
  const std::u16string_view name = SubstrBeforeAnyOf(token, separators);
  // The name starts the token, so its length is where the separators begin. With '=' as separator,
  // "Key==A=b" gives "key" and "A=b"; without a separator the value is empty.
  return {ToLower(name), std::u16string(TrimLeadingAnyOf(token.substr(name.size()), separators))};
}

std::vector<std::u16string> SplitByToken(std::u16string_view text, std::u16string_view separator) {
  return Core::SplitByDelimiter(text, separator);
}

std::u16string Join(std::span<const std::u16string> items, std::u16string start) {
  // The test is on the text so far, not on the index: a `start` of "x" and the item "a" give "x,
  // a", while empty items at the front leave no comma.
  for (const std::u16string& item : items)
    start.append(start.empty() ? u"" : u", ").append(item);
  return start;
}

std::u16string JoinWords(std::span<const std::u16string> words) {
  std::u16string text;
  // The first word is told by its address, so an empty one still gets a blank after it: "" and "a"
  // give " a".
  for (const std::u16string& word : words)
    text.append(&word == &words.front() ? u"" : u" ").append(word);
  return text;
}

}  // namespace CommandLine::Utils
