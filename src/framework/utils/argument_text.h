#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/host_api/command_syntax.h"

// How the arguments of a command and their values are read, in every form in which they come
// (ArgumentForm). This is the one reader: the parser and the options both read what it gives.

namespace CommandLine {

/// More than any command takes: a line or a file of parameters of more arguments, a value of more
/// members and a command of more values are refused as soon as the one too many is read. What
/// reading them costs grows with each of them far more than with their bytes, and a line of a
/// few MiB of one-letter members would otherwise take hundreds of MiB before any refusal.
inline constexpr std::size_t MaxArguments = std::size_t{1} << 16;
/// Each option, given once at most, costs more than a value: no command has as many.
inline constexpr std::size_t MaxOptions = 1024;

/// A value as it was written: what follows the first "=" of an option, or a further argument.
struct WrittenValue {
  /// The value as one text, commas and all, as a path or a name takes it.
  std::u16string Text;
  /// The value as a list: its members, parted at each comma that is not quoted, in their places.
  /// Empty ones are kept: "a,,b" is "a", "", "b", and "b," is "b", "". The empty text has none.
  std::vector<std::u16string> Members;

  bool operator==(const WrittenValue&) const = default;
};

/// Reads the value text of one argument. In a line (ArgumentForm::Line) a double quote opens or
/// closes a quoted part anywhere, and is dropped; on the command line and in XML, only a pair of
/// quotes around a whole member, or around the whole text, is. Then, but for the command line,
/// each %NAME% stands for its variable inside the text and the member where it is written: what
/// the variable holds is text, and neither its blanks, nor its quotes, nor its commas part it.
/// Throws Code::InvalidFormat for more than MaxArguments members.
WrittenValue ReadWrittenValue(std::u16string_view text, ArgumentForm form);
/// How many members ReadWrittenValue finds in the text, none for the empty one, and with the
/// same refusal, without making them.
std::size_t CountWrittenMembers(std::u16string_view text, ArgumentForm form);
/// Whether ReadWrittenValue gives the text itself, as its Text and its one member: a text that is
/// not empty, and that holds no double quote, no comma and, but for the command line, no '%'.
/// An option of one value takes such a text as it was written, without reading it.
bool IsPlainValue(std::u16string_view text, ArgumentForm form);
/// Whether ReadWrittenValue's Text is the text itself: it holds no double quote and, but for the
/// command line, no '%'.
bool ReadsAsTyped(std::u16string_view text, ArgumentForm form);

namespace Utils {

/// The arguments between the blanks (spaces) of a line; a line that IsBlank has none, as an
/// empty one has none, rather than an argument that shows nothing. A part in double quotes keeps
/// its blanks, and `\"` is a double quote that opens nothing. The quotes stay, for
/// ReadWrittenValue to read, but for those before the first '=' of an option, which are dropped so
/// that its name reads as written: `"--name=a b"` is `--name="a b"`. %NAME% is left as it is
/// written.
///
/// Throws Code::InvalidFormat, saying where, for a quote that is never closed and for a NUL
/// character, which would otherwise cut or swallow what follows, and for more than MaxArguments
/// arguments. A line of a file gives its number there, from 1, so that the error names the line
/// too.
std::vector<std::u16string> SplitArguments(std::u16string_view line, std::size_t lineOfFile = 0);

}  // namespace Utils

/// Whether the text holds nothing but white space or characters that show nothing: blanks, tabs,
/// line ends, the no-break space, the ideographic space, the zero-width space, the byte order mark
/// and the like. The empty text does. It is the one rule of what a value or a line of blanks is.
bool IsBlank(std::u16string_view text);

/// Replaces each %NAME% whose variable is set and not empty. A backslash in front of either '%' is
/// dropped, and leaves the reference as it is. What was inserted is not expanded again.
std::u16string ExpandEnvironmentVariables(std::u16string_view text);
/// The same in place: a text without '%' is left as it is.
void ExpandEnvironmentVariablesIn(std::u16string& text);
/// Where in the text as typed the place `read` units into its Text as ReadWrittenValue reads it in
/// `form` lies: as far into a part that no variable gives, and after a reference that gives it;
/// in a line, after the last unit up to there as typed, its quotes and escapes counted.
std::size_t FindTypedPlace(std::u16string_view typed, std::size_t read, ArgumentForm form);

}  // namespace CommandLine
