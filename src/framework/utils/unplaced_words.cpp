#include "framework/utils/unplaced_words.h"

#include <array>
#include <cstdio>
#include <optional>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "framework/utils/string_utils.h"

namespace CommandLine {
namespace {

/// A Braille cell with no dot raised: a character, but one that leaves no mark.
constexpr char32_t BrailleBlank = 0x2800;
// The words of a long line are read a character at a time: each test of a character tells one of
// the Latin script at once, and asks ICU only of another.

[[gnu::always_inline]] inline char32_t NextCodePoint(std::u16string_view text, std::size_t& index) {
  const char16_t unit = text[index];
  if (unit < 0xD800 || unit > 0xDFFF) {
    ++index;
    return unit;
  }
  UChar32 point = 0;
  U16_NEXT(text.data(), index, text.size(), point);
  return static_cast<char32_t>(point);
}

[[gnu::always_inline]] inline bool IsAsciiLetter(char32_t point) {
  return (point | 0x20) >= U'a' && (point | 0x20) <= U'z';
}

[[gnu::always_inline]] constexpr bool IsAsciiLetterOrDigit(char32_t point) {
  return (point >= U'a' && point <= U'z') || (point >= U'A' && point <= U'Z') ||
         (point >= U'0' && point <= U'9');
}

/// A byte that is no UTF-8, or that begins or goes on a sequence cut short, as the words of a line
/// carry it: a unit of U+F880-U+F8FF (FromNativeName). A terminal shows nothing for it, or a mark
/// that tells nothing.
bool IsUndecodedByte(char32_t point) {
  return point >= 0xF880 && point <= 0xF8FF;
}

/// A character that leaves no mark where it stands: a blank, a control, a format character such as
/// a mark of direction, one that is ignorable unless a font knows it, a combining mark, which shows
/// only on what it follows, a code point that is no character, the blank Braille cell, and a byte
/// that is no character at all. What the reader sees of a word holding one is not all that the
/// word holds.
bool ShowsNothingBeyondAscii(char32_t point) {
  if (IsUndecodedByte(point))
    return true;
  const auto character = static_cast<UChar32>(point);
  const auto category = static_cast<UCharCategory>(u_charType(character));
  return !u_isgraph(character) ||
         u_hasBinaryProperty(character, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
         category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || point == BrailleBlank;
}

[[gnu::always_inline]] inline bool ShowsNothing(char32_t point) {
  if (point < 0x80)
    return point <= U' ' || point == 0x7F;
  return ShowsNothingBeyondAscii(point);
}

/// A dash of any kind: a hyphen, the en and em dashes, the minus sign, their small and wide forms.
bool IsDashBeyondAscii(char32_t point) {
  const auto character = static_cast<UChar32>(point);
  return u_hasBinaryProperty(character, UCHAR_DASH) || u_charType(character) == U_DASH_PUNCTUATION;
}

/// What may stand where the dashes of an option were meant: dashes, and what shows nothing.
[[gnu::always_inline]] inline bool IsLeadIn(char32_t point) {
  if (point < 0x80)
    return point == U'-' || point <= U' ' || point == 0x7F;
  return IsDashBeyondAscii(point) || ShowsNothingBeyondAscii(point);
}

[[gnu::always_inline]] inline bool IsLetter(char32_t point) {
  return point < 0x80 ? IsAsciiLetter(point) : u_isalpha(static_cast<UChar32>(point));
}

[[gnu::always_inline]] inline bool IsLetterOrDigit(char32_t point) {
  return point < 0x80 ? IsAsciiLetterOrDigit(point) : u_isalnum(static_cast<UChar32>(point));
}

bool IsMarkBeyondAscii(char32_t point) {
  const auto category = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(point)));
  return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK;
}

/// A combining mark, which shows only on the character before it.
[[gnu::always_inline]] inline bool IsMark(char32_t point) {
  return point >= 0x80 && IsMarkBeyondAscii(point);
}

/// Where the run of characters from `index` on of which `holds` is true ends.
template <typename Holds>
std::size_t SkipWhile(std::u16string_view text, std::size_t index, Holds holds) {
  while (index < text.size()) {
    std::size_t next = index;
    if (!holds(NextCodePoint(text, next)))
      break;
    index = next;
  }
  return index;
}

/// Where the name of a word written as an option would begin: past its lead-in.
std::size_t SkipLeadIn(std::u16string_view text) {
  return SkipWhile(text, 0, IsLeadIn);
}

/// A character of a name, as a reader reads one: a letter of any script with the marks on it, and
/// the '_' and '-' that join the words of a name. A digit ends one: the names of the options that
/// hold secrets have none, and ids, times and ports begin with them or hold them.
[[gnu::always_inline]] inline bool InName(char32_t point) {
  if (point < 0x80)
    return IsAsciiLetter(point) || point == U'_' || point == U'-';
  return IsLetter(point) || IsMark(point);
}

/// A character of a name as a refusal shows it: a letter or digit of any script, '_', '-', and
/// what shows nothing and parts nothing ("pas\u200Bword").
bool RunsOnName(char32_t point) {
  if (IsAsciiLetterOrDigit(point) || point == U'_' || point == U'-')
    return true;
  const auto character = static_cast<UChar32>(point);
  return point >= 0x80 &&
         (u_isalnum(character) ||
          (ShowsNothing(point) && !u_hasBinaryProperty(character, UCHAR_WHITE_SPACE)));
}

/// A name that stands in a text, and where its value begins: after the mark that parts them, or,
/// where the text ends with the name, at its end, the next word being that value.
struct NameValue {
  std::size_t Value;
  bool EndsText;
};

/// Whether what follows a name written behind dashes inside a word goes on as the rest of a path,
/// not as its value: "old--copy/file", "x--v2.txt".
bool GoesOnAsPath(char32_t point) {
  return point == U'/' || point == U'\\' || point == U'.';
}

/// The value of a name written behind dashes that begins at `name`: of letters and digits, which
/// anything but a '.' or a path's separator parts from its value. None where the name goes on as
/// the rest of a path ("x--v2.txt").
std::optional<NameValue> ValueOfWrittenName(std::u16string_view text, std::size_t name) {
  const std::size_t end = SkipWhile(text, name, RunsOnName);
  // Most names in a long value run on into a digit or a mark of a path: told at once.
  if (end < text.size()) {
    const char16_t unit = text[end];
    if (unit < 0x80 && unit > u' ' && unit != 0x7F && unit != u'=')
      return GoesOnAsPath(unit) ? std::nullopt : std::optional(NameValue{end, false});
  }
  // What shows nothing after the name parts it from the next word no more than a blank does.
  if (SkipWhile(text, end, ShowsNothing) == text.size())
    return NameValue{text.size(), true};
  std::size_t next = end;
  const char32_t after = NextCodePoint(text, next);
  if (after == U'=')
    return NameValue{next, false};
  return GoesOnAsPath(after) ? std::nullopt : std::optional(NameValue{end, false});
}

/// What may stand for the dashes of a name written inside a text: dashes, and what shows nothing
/// but a blank, which parts words.
[[gnu::always_inline]] constexpr bool StandsForDashes(char32_t point) {
  if (point < 0x80)
    return point == U'-' || (point < U' ' && (point < U'\t' || point > U'\r')) || point == 0x7F;
  return IsLeadIn(point) && !u_hasBinaryProperty(static_cast<UChar32>(point), UCHAR_WHITE_SPACE);
}

/// A name written behind dashes or what shows nothing inside a text ("docs--password=pw",
/// "x\u2014pasword:pw", "a\u200B-pasword pw"), but not behind the hyphen that joins two words
/// ("host-a:80") or a mark on a letter ("e\u0301").
std::optional<NameValue> FindWrittenName(std::u16string_view text) {
  static constexpr auto plain = [] {
    std::array<bool, 0x80> table{};
    for (char32_t unit = 0; unit < 0x80; ++unit)
      table[unit] = !StandsForDashes(unit);
    return table;
  }();
  // The last character that stood before a run of what may stand for dashes.
  char32_t before = 0;
  for (std::size_t index = 0; index < text.size();) {
    // Most of a long value is plain: its units of the Latin script are told at once.
    const std::size_t start = index;
    while (index < text.size() && text[index] < 0x80 && plain[text[index]])
      ++index;
    if (index > start)
      before = text[index - 1];
    if (index == text.size())
      break;
    std::size_t next = index;
    const char32_t point = NextCodePoint(text, next);
    if (!StandsForDashes(point)) {
      before = point;
      index = next;
      continue;
    }
    std::size_t count = 0;
    bool onlyHyphens = true;
    bool onlyMarks = true;
    while (index < text.size()) {
      next = index;
      const char32_t part = NextCodePoint(text, next);
      if (!StandsForDashes(part))
        break;
      ++count;
      onlyHyphens = onlyHyphens && part == U'-';
      onlyMarks = onlyMarks && IsMark(part);
      index = next;
    }
    if (index == text.size())
      break;
    next = index;
    const char32_t first = NextCodePoint(text, next);
    const bool joins = IsLetterOrDigit(before) &&
                       ((count == 1 && onlyHyphens && IsLetterOrDigit(first)) || onlyMarks);
    before = 0;
    if (!joins && IsLetter(first)) {
      if (const std::optional<NameValue> value = ValueOfWrittenName(text, index))
        return value;
    }
  }
  return std::nullopt;
}

/// Whether the word is an option of old, "/name:value", with a name of letters.
bool IsOldFormOption(std::u16string_view token) {
  if (!token.starts_with(u'/'))
    return false;
  std::size_t next = 1;
  if (next == token.size() || !IsLetter(NextCodePoint(token, next)))
    return false;
  const std::size_t end = SkipWhile(token, 1, InName);
  return end < token.size() && token[end] == u':';
}

}  // namespace

bool IsWellFormedOption(std::u16string_view token) {
  if (!Utils::StartsWithDash(token))
    return false;
  const std::u16string_view body = Utils::TrimLeadingAnyOf(token, u"-");
  return Utils::IsIdentifier(body.substr(0, body.find(u'=')));
}

UnplacedShown ShowUnplacedWord(std::u16string_view word) {
  const std::size_t name = SkipWhile(
      word, 0, [](char32_t point) { return ShowsNothing(point) || !IsLetterOrDigit(point); });
  const std::size_t end = SkipWhile(
      word, name, [](char32_t point) { return IsAsciiLetterOrDigit(point) || point == U'_'; });
  const std::size_t kept = end < word.size() && word[end] == u'=' ? end + 1 : end;
  return {kept, kept < word.size()};
}

bool IsUnplacedWord(std::u16string_view token, bool nextIsValue) {
  if (Utils::StartsWithDash(token))
    return !IsWellFormedOption(token);
  if (IsDisguisedOption(token) || IsOldFormOption(token))
    return true;
  const std::optional<NameValue> written = FindWrittenName(token);
  return written && (!written->EndsText || nextIsValue);
}

std::u16string ShowCharacters(std::u16string_view text) {
  std::u16string shown;
  shown.reserve(text.size());
  for (std::size_t index = 0; index < text.size();) {
    const std::size_t start = index;
    const char32_t point = NextCodePoint(text, index);
    if (point == U' ' || !ShowsNothing(point)) {
      shown.append(text.substr(start, index - start));
      continue;
    }
    std::array<char, 16> code{};
    if (IsUndecodedByte(point))
      std::snprintf(code.data(), code.size(), "<0x%02X>", static_cast<unsigned>(point & 0xFF));
    else
      std::snprintf(code.data(), code.size(), "<U+%04X>", static_cast<unsigned>(point));
    for (const char* letter = code.data(); *letter != '\0'; ++letter)
      shown.push_back(static_cast<char16_t>(*letter));
  }
  return shown;
}

bool IsDisguisedOption(std::u16string_view token) {
  if (Utils::StartsWithDash(token))
    return false;
  std::size_t name = SkipLeadIn(token);
  return name > 0 && name < token.size() && IsLetter(NextCodePoint(token, name));
}

bool IsMisplacedOption(std::u16string_view token, const std::u16string* next) {
  return IsUnplacedWord(token, next && !Utils::StartsWithDash(*next));
}

std::size_t FindAfterDash(std::u16string_view text) {
  for (std::size_t index = 0; index < text.size();) {
    const char16_t unit = text[index];
    if (unit < 0x80 && (unit != u'-' || index + 1 == text.size() || text[index + 1] < 0x80)) {
      // Most of a long value is of the Latin script: told a unit at a time, without ICU.
      if (unit == u'-' && index + 1 < text.size() && text[index + 1] == u'-')
        return index + 2;
      ++index;
      continue;
    }
    std::size_t next = index;
    const char32_t point = NextCodePoint(text, next);
    if (point != U'-' && !IsDashBeyondAscii(point)) {
      index = next;
      continue;
    }
    // The whole run, so that what follows it is the name, and with what shows nothing between its
    // dashes ("-\u200B-"), as it looks like the dash that it hides.
    std::size_t hyphens = 0;
    bool beyondAscii = false;
    const std::size_t end = SkipWhile(text, index, [&](char32_t each) {
      hyphens += each == U'-';
      beyondAscii = beyondAscii || (each >= 0x80 && IsDashBeyondAscii(each));
      return each == U'-' || (each >= 0x80 && (IsDashBeyondAscii(each) ||
                                               (ShowsNothing(each) && !u_isUWhiteSpace(each))));
    });
    if (hyphens >= 2 || beyondAscii)
      return end;
    index = end;
  }
  return std::u16string_view::npos;
}

}  // namespace CommandLine
