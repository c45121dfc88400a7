#include "framework/utils/secret_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/utf16.h>

#include "base/common/characters.h"
#include "base/common/text_conversion.h"

namespace CommandLine {
namespace {

/// More letters than any declared name spells, even where a look-alike stands for two: a word that
/// folds to more spells none, and the rest of it is not folded.
constexpr std::size_t MostLetters = 64;

/// What an ICU call writes into a buffer of the size that it asks for; empty where it fails.
template <typename Call>
std::u16string Written(std::size_t guess, Call call) {
  std::u16string out(guess, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t size = call(out.data(), static_cast<int32_t>(out.size()), status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.resize(static_cast<std::size_t>(size));
    status = U_ZERO_ERROR;
    size = call(out.data(), size, status);
  }
  if (U_FAILURE(status))
    return {};
  out.resize(static_cast<std::size_t>(size));
  return out;
}

/// The letters of the text, in lower case, once ICU has folded it: compatibility forms and letter
/// case folded and the default-ignorable characters dropped (NFKC_Casefold), then each character
/// written as the one that it is confusable with (the skeleton of UTS #39).
std::u16string FoldWithIcu(std::u16string_view text) {
  static const USpoofChecker* const checker = [] {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* opened = uspoof_open(&status);
    return U_SUCCESS(status) ? opened : nullptr;
  }();
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfkcCasefold = unorm2_getNFKCCasefoldInstance(&status);
  if (U_FAILURE(status) || !checker)
    return {};
  const std::u16string folded =
      Written(text.size() + 8, [&](char16_t* out, int32_t room, UErrorCode& error) {
        return unorm2_normalize(nfkcCasefold, text.data(), static_cast<int32_t>(text.size()), out,
                                room, &error);
      });
  const std::u16string skeleton =
      Written(folded.size() * 2 + 8, [&](char16_t* out, int32_t room, UErrorCode& error) {
        return uspoof_getSkeleton(checker, 0, folded.data(), static_cast<int32_t>(folded.size()),
                                  out, room, &error);
      });
  std::u16string letters;
  for (std::size_t index = 0; index < skeleton.size() && letters.size() <= MostLetters;) {
    UChar32 point = 0;
    U16_NEXT(skeleton.data(), index, skeleton.size(), point);
    if (u_isalpha(point)) {
      const UChar32 lower = u_tolower(point);
      if (lower < 0x10000)
        letters.push_back(static_cast<char16_t>(lower));
      else
        letters.append({U16_LEAD(lower), U16_TRAIL(lower)});
    }
  }
  return letters;
}

/// What each ASCII character folds to: a word of ASCII is folded a character at a time, as ICU
/// would fold it whole.
const std::array<std::u16string, 0x80>& AsciiFolds() {
  static const std::array<std::u16string, 0x80> folds = [] {
    std::array<std::u16string, 0x80> each;
    for (char16_t unit = 0; unit < 0x80; ++unit)
      each[unit] = FoldWithIcu(std::u16string_view(&unit, 1));
    return each;
  }();
  return folds;
}

/// The letters of each declared name, as they fold.
const std::vector<std::u16string>& DeclaredNames() {
  static const std::vector<std::u16string> names = [] {
    std::vector<std::u16string> folded;
    for (const DeclaredSecret& secret : SecretOptionNames)
      folded.push_back(FoldWithIcu(Common::Utf8ToUtf16(secret.Name)));
    return folded;
  }();
  return names;
}

/// Whether the letters are those of a declared name.
bool SpellsDeclared(std::u16string_view letters) {
  const std::vector<std::u16string>& names = DeclaredNames();
  return !letters.empty() && std::ranges::find(names, letters) != names.end();
}

/// How far the letters of a word of ASCII may spell a declared name: the units before the one
/// after which none can (all of them where none does), and whether they spell one whole.
struct AsciiSpelling {
  std::size_t Reach;
  bool Spells;
};

/// The same for a word of ASCII, folded a character at a time as ICU would fold it whole, and
/// each letter held to the names that the letters before it may still spell: most words, and
/// each of a list of thousands of ids, are told by their first few letters, without a copy.
AsciiSpelling SpellAscii(std::u16string_view word) {
  const std::vector<std::u16string>& names = DeclaredNames();
  const std::array<std::u16string, 0x80>& folds = AsciiFolds();
  static_assert(std::size(SecretOptionNames) < 32, "the names still spelt are bits of a word");
  std::uint32_t spelt = (std::uint32_t{1} << names.size()) - 1;
  std::size_t count = 0;
  for (std::size_t index = 0; index < word.size(); ++index) {
    for (const char16_t letter : folds[word[index]]) {
      for (std::size_t name = 0; name < names.size(); ++name) {
        if (count >= names[name].size() || names[name][count] != letter)
          spelt &= ~(std::uint32_t{1} << name);
      }
      if (spelt == 0)
        return {index, false};
      ++count;
    }
  }
  for (std::size_t name = 0; name < names.size(); ++name) {
    if (((spelt >> name) & 1) != 0 && names[name].size() == count && count > 0)
      return {word.size(), true};
  }
  return {word.size(), false};
}

}  // namespace

bool MayNameSecret(std::u16string_view word) {
  if (std::ranges::any_of(word, [](char16_t unit) { return unit >= 0x80; }))
    return SpellsDeclared(FoldWithIcu(word));
  return SpellAscii(word).Spells;
}

std::optional<std::size_t> FindSecretNameEnd(std::u16string_view text) {
  // The names are spelt with Latin letters and digits: any other character, one that looks like a
  // mark or shows nothing among them, may end one. A long word has many, and each is asked: a name
  // spelt with more units ends only at its word's end.
  constexpr std::size_t longestName = 64;
  const auto goesOn = [](UChar32 point) {
    return Common::IsAsciiLetter(point) || Common::IsAsciiDigit(point);
  };
  // A name of ASCII is asked no further than its letters may spell one, as each of a list of
  // thousands of ids is asked.
  const std::u16string_view head = text.substr(0, longestName);
  std::size_t reach = std::ranges::none_of(head, [](char16_t unit) { return unit >= 0x80; })
                          ? SpellAscii(head).Reach
                          : head.size();
  while (reach < text.size() && Common::IsAsciiDigit(text[reach]))
    ++reach;  // The digits that a name may end in, which spell no letter of it: "password1=pw".
  for (std::size_t index = 0; index <= std::min(text.size(), reach);) {
    const std::size_t at = index;
    UChar32 point = 0;
    if (at == text.size())
      ++index;
    else
      U16_NEXT(text.data(), index, text.size(), point);
    // A digit before the mark makes another name ("password2.tar"), but not before the end, nor
    // before what parts a name from its value: a '=' or ':' of any width, or a blank.
    const bool partsValue =
        at < text.size() &&
        (IsFormOf(text[at], u'=') || IsFormOf(text[at], u':') || u_isUWhiteSpace(point));
    const bool afterDigit = at > 0 && Common::IsAsciiDigit(text[at - 1]) && !partsValue;
    if (at < text.size() && (goesOn(point) || afterDigit))
      continue;
    // A name's digits are no letters of it, though '0' and '1' look like "o" and "l".
    std::size_t name = at;
    while (name > 0 && Common::IsAsciiDigit(text[name - 1]))
      --name;
    if (MayNameSecret(text.substr(0, at)) || (name < at && MayNameSecret(text.substr(0, name))))
      return at;
  }
  return std::nullopt;
}

bool IsWideFormOf(char16_t unit, char16_t ascii) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfkc = unorm2_getNFKCInstance(&status);
  std::array<char16_t, 4> folded{};
  const int32_t size =
      U_SUCCESS(status) ? unorm2_getDecomposition(nfkc, unit, folded.data(), folded.size(), &status)
                        : 0;
  return U_SUCCESS(status) && size == 1 && folded[0] == ascii;
}

}  // namespace CommandLine
