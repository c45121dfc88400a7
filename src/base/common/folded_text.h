#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/umachine.h>

// A text as a search that ignores how a service may spell it again reads it: each character
// percent-decoded where it is written so ("%2F" as "/", "%C3%A9" as "é"), '\' as '/', then in its
// canonical decomposition and case-folded, as the Unicode library does both. "Qz8%2fPW", "qz8/pw"
// and "QZ8\PW" read alike, and so do "é" typed whole and "e" with a combining acute after it.

namespace Common {

/// The text folded, for a text that is searched for: what FoldedText::Find compares. Without
/// `decode` its percent-escapes are read as they are written, as a text that was percent-encoded
/// once more than the text searched reads once decoded ("%252F" as "%2F").
std::u16string FoldForSearch(std::u16string_view text, bool decode = true);

/// The first and the last character of a text as they read, a percent-escape as the character that
/// it spells; none of an empty text.
std::optional<UChar32> ReadFirst(std::u16string_view text);
std::optional<UChar32> ReadLast(std::u16string_view text);

/// A text folded, with the way back from each place of its folded form to the text: a search finds
/// only whole characters of the text, each with the marks that combine with it and the
/// percent-escapes that spell it.
class FoldedText {
public:
  explicit FoldedText(std::u16string_view text);

  /// A range of the text, in code units.
  struct Range {
    std::size_t Begin;
    std::size_t End;
  };

  /// The first place from the folded unit `from` on where `folded` (as FoldForSearch makes it, not
  /// empty) stands on whole characters of the text, as its folded position and its range of the
  /// text; none where it stands nowhere more.
  struct Found {
    std::size_t At;
    Range Text;
  };
  std::optional<Found> Find(std::u16string_view folded, std::size_t from) const;

  /// The characters that stand before and after a range of the text, as they read: a
  /// percent-escape as the character it spells. None before its start nor after its end.
  std::optional<UChar32> ReadBefore(std::size_t begin) const;
  std::optional<UChar32> ReadAfter(std::size_t end) const;

private:
  std::size_t PieceBegin(std::size_t piece) const;
  std::size_t PieceOf(std::size_t folded) const;
  /// The piece whose text begins at `unit`, where one does.
  std::optional<std::size_t> PieceAt(std::size_t unit) const;

  std::u16string_view Text;
  std::u16string Folded;
  /// For each unit of Folded the piece of the text that it comes from, and where each piece
  /// begins, with the text's end after the last; both empty where each unit of the text is a
  /// piece of its own and folds to one unit, as plain ASCII does.
  std::vector<std::uint32_t> Pieces;
  std::vector<std::uint32_t> Begins;
};

}  // namespace Common
