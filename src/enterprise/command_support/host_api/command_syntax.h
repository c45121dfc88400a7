#pragma once

#include <span>
#include <string>

namespace Por {
class Unit;
}

namespace CommandLine {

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
  virtual Por::Unit Parse(std::span<const std::u16string> tokens) = 0;
};

}  // namespace CommandLine
