/*
 * Folds text for a search that ignores case, canonical spelling and percent-escapes, and maps each
 * match back to the text. ForEachPiece cuts the text into pieces, each an escaped character or a
 * character with its marks, and AppendFolded folds them one by one. FoldForSearch makes the text
 * to look for; FoldedText also records which piece each folded unit came from, so that Find can
 * refuse a match that cuts a piece. Plain ASCII skips the pieces, as its positions are the same
 * before and after.
 */
#include "base/common/folded_text.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "base/common/characters.h"

namespace Common {
namespace {

/// Below it no character combines with the one before it, nor decomposes into one that does.
constexpr char16_t FirstCombining = 0x300;
constexpr std::size_t EscapeLength = 3;
constexpr std::size_t LongestUtf8 = 4;

/// The byte that "%XX" at `at` spells; none where no such escape stands there.
std::optional<std::uint8_t> EscapedByte(std::u16string_view text, std::size_t at) {
  if (at + EscapeLength > text.size() || text[at] != u'%')
    return std::nullopt;
  const int high = HexDigitValue(text[at + 1]);
  const int low = HexDigitValue(text[at + 2]);
  if (high < 0 || low < 0)
    return std::nullopt;
  return static_cast<std::uint8_t>(high * 16 + low);
}

struct Escape {
  UChar32 Point;
  std::size_t Length;
};

/// The character that the percent-escapes at `at` spell in UTF-8, one escape for each of its bytes;
/// none where they spell no whole character.
std::optional<Escape> ReadEscape(std::u16string_view text, std::size_t at) {
  const std::optional<std::uint8_t> lead = EscapedByte(text, at);
  if (!lead)
    return std::nullopt;
  // The lead byte tells how many escapes to read: in "%C3%A9" 0xC3 asks for one more, which gives
  // U+00E9 with a Length of 6.
  const std::size_t count = *lead < 0x80 ? 1 : U8_COUNT_TRAIL_BYTES(*lead) + 1;
  if (count > LongestUtf8)
    return std::nullopt;
  std::uint8_t bytes[LongestUtf8] = {*lead};
  for (std::size_t index = 1; index < count; ++index) {
    const std::optional<std::uint8_t> trail = EscapedByte(text, at + index * EscapeLength);
    if (!trail)
      return std::nullopt;
    bytes[index] = *trail;
  }
  int32_t read = 0;
  UChar32 point = 0;
  U8_NEXT(bytes, read, static_cast<int32_t>(count), point);
  // A malformed sequence gives a negative point, so a stray "%A9" is left as three plain
  // characters.
  if (point < 0 || static_cast<std::size_t>(read) != count)
    return std::nullopt;
  return Escape{point, count * EscapeLength};
}

char16_t FoldAscii(char16_t unit) {
  if (unit >= u'A' && unit <= u'Z')
    return static_cast<char16_t>(unit + (u'a' - u'A'));
  return unit == u'\\' ? u'/' : unit;
}

/// One character with the marks that combine with it, folded: NFD, upper case, case folding and
/// NFD again, which compares texts that are canonically equivalent without regard to case.
void AppendFolded(std::u16string& folded, std::u16string_view piece) {
  // A lone ASCII unit has no decomposition, so it folds without the cost of the library.
  if (piece.size() == 1 && piece[0] < 0x80) {
    folded += FoldAscii(piece[0]);
    return;
  }
  std::u16string plain(piece);
  std::ranges::replace(plain, u'\\', u'/');
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_SUCCESS(status)) {
    const icu::UnicodeString read(false, plain.data(), static_cast<int32_t>(plain.size()));
    icu::UnicodeString decomposed = nfd->normalize(read, status);
    // Folded as its upper case is, for a letter whose upper case folds to another ('ı' is 'I').
    decomposed.toUpper(icu::Locale::getRoot()).foldCase(U_FOLD_CASE_DEFAULT);
    const icu::UnicodeString again = nfd->normalize(decomposed, status);
    if (U_SUCCESS(status)) {
      folded.append(again.getBuffer(), static_cast<std::size_t>(again.length()));
      return;
    }
  }
  folded += plain;  // Compared as it is where the library cannot say.
}

/// Where the character at `at`, with the marks that combine with it, ends.
std::size_t EndOfCharacter(std::u16string_view text, std::size_t at) {
  const auto length = static_cast<int32_t>(text.size());
  auto end = static_cast<int32_t>(at);
  UChar32 point = 0;
  U16_NEXT(text.data(), end, length, point);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  // The comparison spares the library a lookup for units too low to be marks. Surrogates lie above
  // FirstCombining, so marks outside the basic plane are read whole and tested too. For 'e',
  // U+0301, 'x' the end is 2.
  while (end < length && text[static_cast<std::size_t>(end)] >= FirstCombining &&
         U_SUCCESS(status)) {
    int32_t next = end;
    U16_NEXT(text.data(), next, length, point);
    if (nfd->hasBoundaryBefore(point))
      break;
    end = next;
  }
  return static_cast<std::size_t>(end);
}

/// Whether each unit of the text folds to one unit on its own: ASCII without escapes or '\'.
bool FoldsUnitByUnit(std::u16string_view text) {
  return std::ranges::all_of(
      text, [](char16_t unit) { return unit < 0x80 && unit != u'%' && unit != u'\\'; });
}

// Calls `each` with the begin, the end and the characters of every piece, from left to right
// without gaps. A decoded character lives in a local array, so `each` must not keep the view. What
// was decoded is not read again: "%252F" gives '%', '2' and 'F'.
template <typename Each>
void ForEachPiece(std::u16string_view text, bool decode, Each each) {
  for (std::size_t at = 0; at < text.size();) {
    if (const std::optional<Escape> escape = decode ? ReadEscape(text, at) : std::nullopt) {
      char16_t units[U16_MAX_LENGTH];
      int32_t written = 0;
      U16_APPEND_UNSAFE(units, written, escape->Point);
      each(at, at + escape->Length, std::u16string_view(units, static_cast<std::size_t>(written)));
      at += escape->Length;
      continue;
    }
    const std::size_t end = EndOfCharacter(text, at);
    each(at, end, text.substr(at, end - at));
    at = end;
  }
}

}  // namespace

std::optional<UChar32> ReadFirst(std::u16string_view text) {
  if (text.empty())
    return std::nullopt;
  if (const std::optional<Escape> escape = ReadEscape(text, 0))
    return escape->Point;
  int32_t at = 0;
  UChar32 point = 0;
  U16_NEXT(text.data(), at, static_cast<int32_t>(text.size()), point);
  return point;
}

std::optional<UChar32> ReadLast(std::u16string_view text) {
  if (text.empty())
    return std::nullopt;
  // Tries the last 3, 6, 9 and 12 units as one escaped character. In "x%C3%A9" the last 3 spell
  // nothing whole, and the last 6 spell U+00E9. The length test refuses an escape that stops short
  // of the end, as in "%41bcd".
  for (std::size_t length = EscapeLength;
       length <= LongestUtf8 * EscapeLength && length <= text.size(); length += EscapeLength) {
    const std::optional<Escape> escape = ReadEscape(text, text.size() - length);
    if (escape && escape->Length == length)
      return escape->Point;
  }
  auto at = static_cast<int32_t>(text.size());
  UChar32 point = 0;
  U16_PREV(text.data(), 0, at, point);
  return point;
}

std::u16string FoldForSearch(std::u16string_view text, bool decode) {
  std::u16string folded;
  folded.reserve(text.size());
  if (FoldsUnitByUnit(text)) {
    std::ranges::transform(text, std::back_inserter(folded), FoldAscii);
    return folded;
  }
  ForEachPiece(text, decode, [&](std::size_t, std::size_t, std::u16string_view piece) {
    AppendFolded(folded, piece);
  });
  return folded;
}

// Text remains a view, so the caller's characters must outlive this object. For "a%2FB" Folded is
// "a/b", Pieces holds 0, 1, 2 and Begins holds 0, 1, 4, 5.
FoldedText::FoldedText(std::u16string_view text) : Text(text) {
  Folded.reserve(text.size());
  if (FoldsUnitByUnit(text)) {
    std::ranges::transform(text, std::back_inserter(Folded), FoldAscii);
    return;
  }
  Pieces.reserve(text.size());
  ForEachPiece(text, true, [&](std::size_t begin, std::size_t, std::u16string_view piece) {
    const auto index = static_cast<std::uint32_t>(Begins.size());
    Begins.push_back(static_cast<std::uint32_t>(begin));
    AppendFolded(Folded, piece);
    // A piece may fold to several units, as U+00DF does to "ss"; each of them gets the index of
    // that piece.
    Pieces.resize(Folded.size(), index);
  });
  Begins.push_back(static_cast<std::uint32_t>(text.size()));
}

std::size_t FoldedText::PieceBegin(std::size_t piece) const {
  return Begins.empty() ? piece : Begins[piece];
}

std::size_t FoldedText::PieceOf(std::size_t folded) const {
  return Pieces.empty() ? folded : Pieces[folded];
}

std::optional<std::size_t> FoldedText::PieceAt(std::size_t unit) const {
  if (Begins.empty())
    return unit;
  // Begins ascends, so a binary search will do. A unit inside a piece, such as 2 in "a%2FB", has
  // no entry.
  const auto found = std::ranges::lower_bound(Begins, unit);
  if (found == Begins.end() || *found != unit)
    return std::nullopt;
  return static_cast<std::size_t>(found - Begins.begin());
}

std::optional<FoldedText::Found> FoldedText::Find(std::u16string_view folded,
                                                  std::size_t from) const {
  // A match in the folded text may cut a piece: "s" occurs twice in the "ss" of U+00DF, and both
  // are refused. Going on from at + 1 also tries places that overlap a refused one.
  for (std::size_t at = Folded.find(folded, from); at != Folded.npos;
       at = Folded.find(folded, at + 1)) {
    const std::size_t end = at + folded.size();
    const bool startsWhole = at == 0 || PieceOf(at - 1) != PieceOf(at);
    const bool endsWhole = end == Folded.size() || PieceOf(end - 1) != PieceOf(end);
    // In "a%2FB" the folded "/b" stands at 1 and covers pieces 1 and 2, so its range is 1 to 5 and
    // takes in the whole escape.
    if (startsWhole && endsWhole)
      return Found{at, {PieceBegin(PieceOf(at)), PieceBegin(PieceOf(end - 1) + 1)}};
  }
  return std::nullopt;
}

std::optional<UChar32> FoldedText::ReadBefore(std::size_t begin) const {
  if (begin == 0)
    return std::nullopt;
  // For begin 4 in "a%2FB" the piece before starts at 1 and its escape is 3 units long, so it ends
  // at 4 and '/' is returned instead of 'F'.
  if (const std::optional<std::size_t> piece = PieceAt(begin); piece && *piece > 0) {
    if (const std::optional<Escape> escape = ReadEscape(Text, PieceBegin(*piece - 1));
        escape && PieceBegin(*piece - 1) + escape->Length == begin)
      return escape->Point;
  }
  auto at = static_cast<int32_t>(begin);
  UChar32 point = 0;
  U16_PREV(Text.data(), 0, at, point);
  return point;
}

std::optional<UChar32> FoldedText::ReadAfter(std::size_t end) const {
  if (end >= Text.size())
    return std::nullopt;
  if (const std::optional<Escape> escape = ReadEscape(Text, end))
    return escape->Point;
  auto at = static_cast<int32_t>(end);
  UChar32 point = 0;
  U16_NEXT(Text.data(), at, static_cast<int32_t>(Text.size()), point);
  return point;
}

}  // namespace Common
