#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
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

/// What a line may name, for the command that its CommandName names.
struct LineNames {
  /// Whether the line may use an option of a name, in any letter case: empty when every name counts
  /// as taken. What is shown of the line, its RawCommand in the log and the trace and an argument
  /// that a refusal names, keeps back the values of the other names, which may be mistyped
  /// passwords.
  std::function<bool(std::u16string_view name)> IsTaken;
  /// How many of the line's leading words are those of a command, or begin one's: what is shown of
  /// the line shows them, and of a word after them only what lets the user find it.
  std::size_t CommandWords = static_cast<std::size_t>(-1);
  /// Whether an option of a name, in any letter case, reads a list, and so takes further values,
  /// each a word of its own after the first: what is shown of the line shows them as typed, and of
  /// every other option only '*'. Empty where the command is not known: every option may.
  std::function<bool(std::u16string_view name)> TakesFurther;
};

using OptionNamesOf = std::function<LineNames(const Por::Unit& commandName)>;

/// One way of writing a command line.
class CommandSyntax {
public:
  virtual ~CommandSyntax() = default;

  /// Turns the arguments after the program's name into a command tree:
  ///
  ///     {RawCommand, CommandName {Set, Name [word...]}, Options [{Name or Alias, Written
  ///     [text...], Shown [index, text, ...]}], ShownWords [index, text, ...]}
  ///
  /// The syntax places each word as it takes it, and keeps what shows of the line, of each word
  /// and of each option's texts in the tree (see utils/command_tree.h): every text shown of the
  /// line is written from that.
  ///
  /// Throws Common::Error: Code::OtherCommandSet means that the line is not in this syntax.
  virtual Por::Unit Parse(std::span<const std::u16string> tokens, ArgumentForm form) = 0;
  /// The same, but the texts of the arguments are taken out of `tokens` rather than copied, so
  /// that a long line is held once, and what is shown of them keeps back the values of the
  /// options whose names `known` does not know. Nothing is taken from a line that is
  /// Code::OtherCommandSet.
  virtual Por::Unit Take(std::vector<std::u16string>& tokens, ArgumentForm form,
                         const OptionNamesOf& known) = 0;
};

}  // namespace CommandLine
