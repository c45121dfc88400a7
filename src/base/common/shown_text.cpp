#include "base/common/shown_text.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "base/common/address_password.h"
#include "base/common/characters.h"
#include "base/common/folded_text.h"

namespace Common {

bool RunsOnWord(UChar32 point) {
  if (u_isalnum(point))
    return true;
  const auto category = static_cast<UCharCategory>(u_charType(point));
  return category == U_NON_SPACING_MARK || category == U_COMBINING_SPACING_MARK ||
         category == U_ENCLOSING_MARK || category == U_CONNECTOR_PUNCTUATION;
}

namespace {

/// Whether a character sets a text off from the prose around it: any mark that is neither a blank
/// nor part of a word, so a quote, a bracket, the ':' and '@' about an address's password, the ','
/// between the members of a list.
bool SetsOff(UChar32 point) {
  return !u_isUWhiteSpace(point) && !RunsOnWord(point);
}

/// The characters that stand before and after a text found, where any does.
struct Neighbours {
  std::optional<UChar32> Before;
  std::optional<UChar32> After;
};

/// Those characters as they are written in the text, a percent-escape as its '%' or its digit.
Neighbours WrittenAround(std::u16string_view text, FoldedText::Range range) {
  Neighbours around;
  if (range.Begin > 0) {
    auto at = static_cast<int32_t>(range.Begin);
    UChar32 point = 0;
    U16_PREV(text.data(), 0, at, point);
    around.Before = point;
  }
  if (range.End < text.size()) {
    auto at = static_cast<int32_t>(range.End);
    UChar32 point = 0;
    U16_NEXT(text.data(), at, static_cast<int32_t>(text.size()), point);
    around.After = point;
  }
  return around;
}

/// Each text as it is searched for: decoded, and where it holds a percent-escape also as written,
/// which a service that percent-encodes what it was sent gives back encoded once more.
std::vector<ShownLine::Sought> SeekEach(std::span<const std::u16string> texts) {
  // Only a Latin letter or a digit at a text's end runs it on: what a line keeps back after a
  // secret's name ends with any other character ("x--password_pw", "x--password\u02BCpw"), which
  // sets it off where a service gives it back glued to that name.
  const auto isWord = [](std::optional<UChar32> point) {
    return point && (IsAsciiLetter(*point) || IsAsciiDigit(*point));
  };
  std::vector<ShownLine::Sought> sought;
  sought.reserve(texts.size());
  for (const std::u16string& text : texts) {
    sought.push_back({FoldForSearch(text), isWord(ReadFirst(text)), isWord(ReadLast(text))});
    if (text.find(u'%') == text.npos)
      continue;
    if (std::u16string written = FoldForSearch(text, false); written != sought.back().Folded) {
      // Its first and last characters as written: those after its start and before its end.
      const Neighbours first = WrittenAround(text, {0, 0});
      const Neighbours last = WrittenAround(text, {text.size(), text.size()});
      sought.push_back({std::move(written), isWord(first.After), isWord(last.Before)});
    }
  }
  // A line that keeps back the same text in many places ("password=pw" every tenth word of a long
  // list) seeks it once: each sought text is a search of every text shown.
  const auto key = [](const ShownLine::Sought& each) {
    return std::tie(each.Folded, each.WordFirst, each.WordLast);
  };
  std::ranges::sort(sought, {}, key);
  const auto [first, last] = std::ranges::unique(sought, {}, key);
  sought.erase(first, last);
  return sought;
}

/// The text with each sought one written as '*' wherever `holds` takes the characters around it,
/// as they read or as they are written; what two finds share is written as one '*'.
template <typename Holds>
std::u16string KeepBackWhere(std::u16string_view text, std::span<const ShownLine::Sought> sought,
                             Holds holds) {
  if (sought.empty() || text.empty())
    return std::u16string(text);
  const FoldedText folded(text);
  std::vector<FoldedText::Range> found;
  for (const ShownLine::Sought& each : sought) {
    for (auto at = folded.Find(each.Folded, 0); at; at = folded.Find(each.Folded, at->At + 1)) {
      const Neighbours read{folded.ReadBefore(at->Text.Begin), folded.ReadAfter(at->Text.End)};
      if (holds(read, each) || holds(WrittenAround(text, at->Text), each))
        found.push_back(at->Text);
    }
  }
  if (found.empty())
    return std::u16string(text);
  std::ranges::sort(found, {}, &FoldedText::Range::Begin);
  std::u16string shown;
  shown.reserve(text.size());
  std::size_t written = 0;
  for (std::size_t index = 0; index < found.size();) {
    FoldedText::Range range = found[index];
    for (++index; index < found.size() && found[index].Begin < range.End; ++index)
      range.End = std::max(range.End, found[index].End);
    shown.append(text.substr(written, range.Begin - written)).append(u"*");
    written = range.End;
  }
  return shown.append(text.substr(written));
}

/// Where a sought text stands as a word of its own: no letter or digit runs it on into a longer
/// word on either side.
bool StandsAsAWord(const Neighbours& around, const ShownLine::Sought& sought) {
  return (!around.Before || !RunsOnWord(*around.Before) || !sought.WordFirst) &&
         (!around.After || !RunsOnWord(*around.After) || !sought.WordLast);
}

/// Where a sought text is set off on both sides (SetsOff): in quotes or brackets of any kind, as
/// the password of an address ("ftp://al:pw@nas") or as a member of a list ("al,pw"); or where a
/// '=' gives it as a value ("pass=pw and"). A text that a blank stands before is a word of prose.
bool IsSetOff(const Neighbours& around, const ShownLine::Sought&) {
  if (around.Before && !SetsOff(*around.Before))
    return false;
  return !around.After || SetsOff(*around.After) ||
         (around.Before == U'=' && !RunsOnWord(*around.After));
}

}  // namespace

ShownLine::ShownLine(std::vector<std::u16string> keptBack, std::vector<std::u16string> secrets,
                     std::vector<std::u16string> shownReads)
  : KeptBack(std::move(keptBack)), Secrets(std::move(secrets)) {
  // The first of a text read twice, as each is its line's reading of it.
  for (std::size_t index = 0; index + 1 < shownReads.size(); index += 2)
    ShownReads.emplace(std::move(shownReads[index]), std::move(shownReads[index + 1]));
  std::erase_if(KeptBack, [](const std::u16string& text) { return text.empty(); });
  std::erase_if(Secrets, [](const std::u16string& text) { return text.empty(); });
  SoughtKeptBack = SeekEach(KeptBack);
  SoughtSecrets = SeekEach(Secrets);
}

const std::u16string* ShownLine::FindShownRead(const std::u16string& read) const {
  const auto found = ShownReads.find(read);
  return found == ShownReads.end() ? nullptr : &found->second;
}

std::u16string ShownLine::ShowText(std::u16string_view text) const {
  return KeepBackWhere(MaskQuotedAddresses(text), SoughtKeptBack, StandsAsAWord);
}

std::u16string ShownLine::KeepSecretsBack(std::u16string_view text) const {
  return KeepBackWhere(text, SoughtSecrets, IsSetOff);
}

std::u16string ShownLine::ShowMessage(std::u16string_view text) const {
  // Before the addresses are masked, which could cut a password that holds a blank in two.
  return ShowText(KeepSecretsBack(text));
}

std::u16string ShownLine::ShowAnswered(std::u16string_view text) const {
  if (!KeepsBackAny())
    return std::u16string(text);
  // Between blanks, which set a text off as a word of prose, not as a value that a mark sets off.
  std::u16string shown = ShowMessage(u" " + std::u16string(text) + u" ");
  if (shown.starts_with(u' '))
    shown.erase(0, 1);
  if (shown.ends_with(u' '))
    shown.pop_back();
  return shown;
}

}  // namespace Common
