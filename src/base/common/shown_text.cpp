#include "base/common/shown_text.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "base/common/address_password.h"
#include "base/common/characters.h"

namespace Common {
namespace {

class KeptBackTexts {
public:
  static void Set(std::vector<std::u16string> texts) {
    std::erase_if(texts, [](const std::u16string& text) { return text.empty(); });
    const std::scoped_lock lock(Guard);
    Any = !texts.empty();
    Texts = std::move(texts);
  }

  static std::vector<std::u16string> Get() {
    // Most lines keep nothing back, and a listing shows many texts.
    if (!Any)
      return {};
    const std::scoped_lock lock(Guard);
    return Texts;
  }

private:
  static inline std::mutex Guard;
  static inline std::atomic<bool> Any = false;
  static inline std::vector<std::u16string> Texts;
};

/// A unit that runs a word on: a letter or digit, '_', or any unit of another script.
bool RunsOnWord(char16_t unit) {
  return IsAsciiLetter(unit) || IsAsciiDigit(unit) || unit == u'_' || unit >= 0x80;
}

void KeepBack(std::u16string& text, std::u16string_view kept) {
  for (std::size_t found = text.find(kept); found != text.npos;) {
    const std::size_t end = found + kept.size();
    const bool isWord = (found == 0 || !RunsOnWord(text[found - 1]) || !RunsOnWord(kept.front())) &&
                        (end == text.size() || !RunsOnWord(text[end]) || !RunsOnWord(kept.back()));
    if (!isWord) {
      found = text.find(kept, found + 1);
      continue;
    }
    text.replace(found, kept.size(), u"*");
    found = text.find(kept, found + 1);
  }
}

}  // namespace

void SetKeptBackTexts(std::vector<std::u16string> texts) {
  KeptBackTexts::Set(std::move(texts));
}

std::vector<std::u16string> GetKeptBackTexts() {
  return KeptBackTexts::Get();
}

std::u16string MaskShownText(std::u16string_view text) {
  std::u16string shown = MaskQuotedAddresses(text);
  for (const std::u16string& kept : KeptBackTexts::Get())
    KeepBack(shown, kept);
  return shown;
}

}  // namespace Common
