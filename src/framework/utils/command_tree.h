#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/por/unit.h"
#include "framework/host_api/command_executor.h"
#include "framework/host_api/command_syntax.h"

// The tree of a parsed command line. "backup disk --loc=/srv -v=1,2" is:
//
//     RawCommand   the line without its secrets
//     CommandName  {Set: the id of the command set, Name: ["backup", "disk"]}
//     Options      [{Name: "loc", Written: ["/srv"]}, {Alias: "v", Written: ["1,2"]}]

namespace CommandLine {

namespace CommandTree {
/// The line as it is shown, written by the parser as it placed each word.
inline constexpr Por::Name RawCommand = "RawCommand";
/// Each word of the line as it is shown where that differs from how it was typed, by its index
/// among the line's words (ShownAt); none where every word shows as typed.
inline constexpr Por::Name ShownWords = "ShownWords";
/// What the line keeps back in every text shown of its run, and the secrets that it gives its own
/// options, as the parser placed them: texts that its run takes out of the tree before anything
/// else reads it (TakeShownLine), and that no trace of the tree shows. Their names are those of
/// secrets, which a dump of any tree hides.
inline constexpr Por::Name KeptBack = "KeptBackSecrets";
inline constexpr Por::Name LineSecrets = "LineSecrets";
/// How the line shows each value that it read otherwise than typed, by the text read:
/// [read, shown, ...] (Common::ShownLine::FindShownRead).
inline constexpr Por::Name ShownReads = "ShownReadSecrets";
inline constexpr Por::Name CommandName = "CommandName";
inline constexpr Por::Name Set = "Set";
inline constexpr Por::Name Name = "Name";
inline constexpr Por::Name Options = "Options";
inline constexpr Por::Name Alias = "Alias";
/// An option's value texts as they were written, with their empty members, quotes and leading '='.
inline constexpr Por::Name Written = "Written";
/// What shows of an option's value texts that show otherwise than written, by their indices among
/// Written (ShownAt). The parser writes it from where it placed each word, and every text that
/// quotes the value shows it so.
inline constexpr Por::Name Shown = "Shown";
/// "Line" or "Document" where the option was not written on the command line: see ArgumentForm.
inline constexpr Por::Name Form = "Form";
/// Marks an option that may have been meant as a password, as "-abc" in "--password -abc".
inline constexpr Por::Name MayBeSecret = "MayBeSecret";
}  // namespace CommandTree

/// The texts of a list that show otherwise than they were typed (CommandTree::Shown,
/// CommandTree::ShownWords), each after its index in the list, in order: [index, text, ...]. A list
/// of many words of which a few show otherwise holds only those few.
class ShownAt {
public:
  /// Adds the text shown of the list's text `index`, which follows every index added before it.
  static void Add(Por::Array& shown, std::size_t index, std::u16string text);

  /// Reads `shown`, if any, as the list's texts are read one after the other.
  explicit ShownAt(const Por::Unit* shown) : Shown(shown ? shown->AsIf<Por::Array>() : nullptr) {}

  /// What shows of the list's text `index`, where it shows otherwise; asked in order of `index`.
  const std::u16string* Next(std::size_t index);
  /// Calls `each(index, text)` for each text shown otherwise, in order.
  template <typename Each>
  void ForEach(Each each) const {
    for (std::size_t at = 0; Shown && at + 1 < Shown->size(); at += 2)
      each(static_cast<std::size_t>((*Shown)[at].As<std::uint64_t>()),
           (*Shown)[at + 1].As<std::u16string>());
  }

private:
  const Por::Array* Shown;
  std::size_t Cursor = 0;
};

/// The "Set" of all our commands. It is compared as a text, with its letter case.
inline constexpr std::string_view ProductCommandSet = "42BE9E93-01CD-493e-BB5E-B763A24666A0";

/// A "CommandName" of the command set, with these words.
Por::Unit BuildSyntaxUnit(std::string_view commandSet, Por::Array words);

/// The tree's "CommandName". Throws Code::NoCommandName.
const Por::Unit& GetCommandName(const Por::Unit& command);
/// Empty when the "CommandName" has no "Set".
std::string GetCommandSet(const Por::Unit& commandName);
/// Whether a "CommandName" is exactly the one that BuildSyntaxUnit would make of the command's set
/// and words, traits and all. It is read where it lies, and nothing is made.
bool NamesCommand(const Por::Unit& commandName, const CommandWords& command);
/// Appends the command's words, with a blank between each two.
void AppendWords(std::u16string& text, const CommandWords& command);

/// Whether the option was written as `--name` or as `-alias`, in any letter case. An empty name or
/// alias matches nothing, and neither does a unit that is no option.
bool MatchesOption(const Por::Unit& option, std::string_view name, std::string_view alias = {});
/// The option's name, or else its alias.
std::u16string GetOptionSpelling(const Por::Unit& option);
/// The form in which the option's values were written (CommandTree::Form).
ArgumentForm GetWrittenForm(const Por::Unit& option);

}  // namespace CommandLine
