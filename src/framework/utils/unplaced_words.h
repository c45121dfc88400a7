#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The words of a line that are written as options but that no reader reads as one: a name behind a
// character that shows nothing or a dash of another kind ("\u200F--password=pw", "\u2014pw=x"), one
// of old ("/password:pw"), or a name written behind dashes inside a word ("x--pasword=pw"). Such a
// word is refused where it stands, and shows only what lets the user find it.

namespace CommandLine {

/// A word that the options' reader reads as an option: "-name" or "--name", maybe with "=" and a
/// value.
bool IsWellFormedOption(std::u16string_view token);

/// Whether the argument is an option written behind something that is no "-": characters that
/// show nothing, of whatever kind (a mark of direction, a joiner, a byte order mark, a combining
/// mark, a filler), or a dash of any other kind ("\uFEFF--password=pw", "\u2014password=pw"),
/// then a letter. It is no option to the reader, and no command takes it.
bool IsDisguisedOption(std::u16string_view token);

/// Whether the word is an option written wrong, which no option places: one that begins with a
/// dash but is no option as written, a disguised one, one of old, or one that holds a name written
/// behind dashes, whose value follows in it or, where `nextIsValue`, as the next word.
bool IsUnplacedWord(std::u16string_view token, bool nextIsValue);

/// Whether a word that is no option, read where it would be a further value of the option before
/// it, is rather an option written wrong, that is never to be taken as that value: a disguised one,
/// or one that holds an option's name written behind dashes, with its value in the word after a
/// '=', a ':' or what shows nothing ("x--pasword=pw", "x\u2014pasword:pw"), or as the `next` word,
/// if any, that is no option ("x--pasword pw").
bool IsMisplacedOption(std::u16string_view token, const std::u16string* next);

/// Where what follows the first dash of the text starts: two ASCII hyphens ("--"), or a run of one
/// or more dashes or minus signs of any other kind or width ("\u2014", "\uFF0D\uFF0D", "\u2212"),
/// as a word processor or an input method turns "--" into, also with characters that show nothing
/// between them ("-\u200B-"). None where it holds no such dash; a hyphen of its own ("host-a") is
/// none.
std::size_t FindAfterDash(std::u16string_view text);

/// How an unplaced word is shown: its first `Kept` units, and then '*' where `Masked`.
struct UnplacedShown {
  std::size_t Kept;
  bool Masked;
};

/// What leads its name (dashes, what shows nothing, any other mark), its name as far as an option's
/// may be written (Latin letters, digits and '_'), and a '=' after it, but nothing of what follows
/// them: not a dash and what follows it ("--password-pw", "x--pasword"), nor a letter of another
/// script ("--password\u00AApw").
UnplacedShown ShowUnplacedWord(std::u16string_view word);

/// The text with each character that shows nothing written as its code point, "<U+200F>", and each
/// byte that is no UTF-8 as its value, "<0xC0>", so that a refusal shows the word that was refused
/// rather than one that looks like another.
std::u16string ShowCharacters(std::u16string_view text);

}  // namespace CommandLine
