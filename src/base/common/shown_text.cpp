#include "base/common/shown_text.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

#include "base/common/address_password.h"
#include "base/common/characters.h"

namespace Common {
namespace {

/// Texts to keep back, set for each line.
class KeptBackTexts {
public:
  void Set(std::vector<std::u16string> texts) {
    std::erase_if(texts, [](const std::u16string& text) { return text.empty(); });
    const std::scoped_lock lock(Guard);
    Any = !texts.empty();
    Texts = std::move(texts);
  }

  std::vector<std::u16string> Get() const {
    // Most lines keep nothing back, and a listing shows many texts.
    if (!Any)
      return {};
    const std::scoped_lock lock(Guard);
    return Texts;
  }

private:
  mutable std::mutex Guard;
  std::atomic<bool> Any = false;
  std::vector<std::u16string> Texts;
};

/// What the line keeps back of its further values, in every text shown.
KeptBackTexts KeptBack;
/// The line's own secrets, in errors and notices.
KeptBackTexts LineSecrets;

/// A unit that runs a word on: a letter or digit, '_', or any unit of another script.
bool RunsOnWord(char16_t unit) {
  return IsAsciiLetter(unit) || IsAsciiDigit(unit) || unit == u'_' || unit >= 0x80;
}

bool IsQuote(char16_t unit) {
  return unit == u'\'' || unit == u'"' || unit == u'`' || (unit >= 0x2018 && unit <= 0x201F) ||
         unit == 0x00AB || unit == 0x00BB;
}

/// Whether a text that stands between the two units is quoted: in quotes, as the password of an
/// address ("ftp://al:pw@nas"), or as a member of a list ("al,pw"). Nothing stands before the
/// start of the text nor after its end.
bool StandsQuoted(std::optional<char16_t> before, std::optional<char16_t> after) {
  const bool opens = !before || IsQuote(*before) || *before == u':' || *before == u',';
  const bool closes = !after || IsQuote(*after) || *after == u'@' || *after == u',';
  return opens && closes;
}

/// Writes each `kept` in the text as '*' where `holds` says that it stands as kept back.
template <typename Holds>
void KeepBack(std::u16string& text, std::u16string_view kept, Holds holds) {
  for (std::size_t found = text.find(kept); found != text.npos;) {
    const std::size_t end = found + kept.size();
    const auto before = found == 0 ? std::nullopt : std::optional(text[found - 1]);
    const auto after = end == text.size() ? std::nullopt : std::optional(text[end]);
    if (holds(before, after))
      text.replace(found, kept.size(), u"*");
    found = text.find(kept, found + 1);
  }
}

void KeepBack(std::u16string& text, std::u16string_view kept) {
  KeepBack(text, kept, [&](std::optional<char16_t> before, std::optional<char16_t> after) {
    return (!before || !RunsOnWord(*before) || !RunsOnWord(kept.front())) &&
           (!after || !RunsOnWord(*after) || !RunsOnWord(kept.back()));
  });
}

}  // namespace

void SetKeptBackTexts(std::vector<std::u16string> texts) {
  KeptBack.Set(std::move(texts));
}

std::vector<std::u16string> GetKeptBackTexts() {
  return KeptBack.Get();
}

void SetLineSecrets(std::vector<std::u16string> secrets) {
  LineSecrets.Set(std::move(secrets));
}

std::u16string MaskShownText(std::u16string_view text) {
  std::u16string shown = MaskQuotedAddresses(text);
  for (const std::u16string& kept : KeptBack.Get())
    KeepBack(shown, kept);
  return shown;
}

std::u16string MaskShownMessage(std::u16string_view text) {
  // Before the addresses are masked, which could cut a password that holds a blank in two.
  std::u16string shown(text);
  for (const std::u16string& secret : LineSecrets.Get())
    KeepBack(shown, secret, StandsQuoted);
  return MaskShownText(shown);
}

}  // namespace Common
