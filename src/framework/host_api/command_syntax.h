#pragma once

#include <span>
#include <string>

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

/// One way of writing a command line.
class CommandSyntax {
public:
  virtual ~CommandSyntax() = default;

  /// Turns the arguments after the program's name into a command tree:
  ///
  ///     {RawCommand, CommandName {Set, Name [word...]}, Options [{Name or Alias, Values
  ///     [text...]}]}
  ///
  /// Throws Common::Error: Code::OtherCommandSet means that the line is not in this syntax.
  virtual Por::Unit Parse(std::span<const std::u16string> tokens, ArgumentForm form) = 0;
};

}  // namespace CommandLine
