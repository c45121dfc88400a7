#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Por {
class Unit;
}

namespace CommandLine {

/// Where a command line's arguments come from, which says how their values are read.
enum class ArgumentForm {
  /// From the program's own arguments: the shell has parted them already. A member of a list that
  /// is wholly in double quotes is the text between them, commas and all.
  CommandLine,
  /// From the parameters of a command in XML: as on the command line, and each %NAME% then stands
  /// for its variable inside the text or the member where it is written.
  Document,
  /// Parted out of a line of text (see Utils::SplitArguments): a part in double quotes keeps its
  /// blanks and commas wherever it stands, `\"` is a double quote, and each %NAME% then stands for
  /// its variable inside the text or the member where it is written.
  Line,
};

/// What is shown of a line in the log and the trace, its RawCommand: made of its arguments once
/// the tree's CommandName, which says what of them is kept back, is known.
using LineShown = std::function<std::u16string(std::span<const std::u16string> tokens,
                                               const Por::Unit& commandName)>;

/// One way of writing a command line.
class CommandSyntax {
public:
  virtual ~CommandSyntax() = default;

  /// Turns the arguments after the program's name into a command tree:
  ///
  ///     {RawCommand, CommandName {Set, Name [word...]}, Options [{Name or Alias, Written
  ///     [text...]}]}
  ///
  /// Throws Common::Error: Code::OtherCommandSet means that the line is not in this syntax.
  virtual Por::Unit Parse(std::span<const std::u16string> tokens, ArgumentForm form) = 0;
  /// The same, but the texts of the arguments are taken out of `tokens` rather than copied, so
  /// that a long line is held once, and a RawCommand is what `shown` makes of them before. Nothing
  /// is taken from a line that is Code::OtherCommandSet.
  virtual Por::Unit Take(std::vector<std::u16string>& tokens, ArgumentForm form,
                         const LineShown& shown) = 0;
};

}  // namespace CommandLine
