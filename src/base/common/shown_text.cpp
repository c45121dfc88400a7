#include "base/common/shown_text.h"

#include <algorithm>
#include <optional>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "base/common/address_password.h"

namespace Common {
namespace {

/// Whether a character runs a word on: a letter or a digit of any script, a mark that combines
/// with the character before it, or a joining stroke such as '_'.
bool RunsOnWord(UChar32 point) {
  if (u_isalnum(point))
    return true;
  const auto category = static_cast<UCharCategory>(u_charType(point));
  return category == U_NON_SPACING_MARK || category == U_COMBINING_SPACING_MARK ||
         category == U_ENCLOSING_MARK || category == U_CONNECTOR_PUNCTUATION;
}

/// Whether a character sets a text off from the prose around it: any mark that is neither a blank
/// nor part of a word, so a quote, a bracket, the ':' and '@' about an address's password, the ','
/// between the members of a list.
bool SetsOff(UChar32 point) {
  return !u_isUWhiteSpace(point) && !RunsOnWord(point);
}

/// The character that ends where `kept` starts in the text, and the one that starts where it ends;
/// nothing stands before the start of the text nor after its end.
struct Neighbours {
  std::optional<UChar32> Before;
  std::optional<UChar32> After;
};

template <typename Holds>
void KeepBack(std::u16string& text, std::u16string_view kept, Holds holds) {
  for (std::size_t found = text.find(kept); found != text.npos;) {
    Neighbours around;
    if (found > 0) {
      int32_t at = static_cast<int32_t>(found);
      UChar32 point = 0;
      U16_PREV(text.data(), 0, at, point);
      around.Before = point;
    }
    if (const std::size_t end = found + kept.size(); end < text.size()) {
      int32_t at = static_cast<int32_t>(end);
      UChar32 point = 0;
      U16_NEXT(text.data(), at, static_cast<int32_t>(text.size()), point);
      around.After = point;
    }
    if (holds(around))
      text.replace(found, kept.size(), u"*");
    found = text.find(kept, found + 1);
  }
}

/// Writes each `kept` in the text as '*' where it stands as a word of its own: no letter or digit
/// runs it on into a longer word on either side.
void KeepBackAsAWord(std::u16string& text, std::u16string_view kept) {
  UChar32 first = 0;
  UChar32 last = 0;
  U16_GET(kept.data(), 0, 0, static_cast<int32_t>(kept.size()), first);
  U16_GET(kept.data(), 0, static_cast<int32_t>(kept.size()) - 1, static_cast<int32_t>(kept.size()),
          last);
  KeepBack(text, kept, [&](const Neighbours& around) {
    return (!around.Before || !RunsOnWord(*around.Before) || !RunsOnWord(first)) &&
           (!around.After || !RunsOnWord(*around.After) || !RunsOnWord(last));
  });
}

/// Writes each `kept` in the text as '*' where it is set off on both sides (SetsOff): in quotes or
/// brackets of any kind, as the password of an address ("ftp://al:pw@nas") or as a member of a
/// list ("al,pw"). A text that a blank stands before or after is a word of the prose.
void KeepBackSetOff(std::u16string& text, std::u16string_view kept) {
  KeepBack(text, kept, [](const Neighbours& around) {
    return (!around.Before || SetsOff(*around.Before)) && (!around.After || SetsOff(*around.After));
  });
}

}  // namespace

ShownLine::ShownLine(std::vector<std::u16string> keptBack, std::vector<std::u16string> secrets)
  : KeptBack(std::move(keptBack)), Secrets(std::move(secrets)) {
  std::erase_if(KeptBack, [](const std::u16string& text) { return text.empty(); });
  std::erase_if(Secrets, [](const std::u16string& text) { return text.empty(); });
}

std::u16string ShownLine::ShowText(std::u16string_view text) const {
  std::u16string shown = MaskQuotedAddresses(text);
  for (const std::u16string& kept : KeptBack)
    KeepBackAsAWord(shown, kept);
  return shown;
}

std::u16string ShownLine::ShowMessage(std::u16string_view text) const {
  // Before the addresses are masked, which could cut a password that holds a blank in two.
  std::u16string shown(text);
  for (const std::u16string& secret : Secrets)
    KeepBackSetOff(shown, secret);
  return ShowText(shown);
}

}  // namespace Common
