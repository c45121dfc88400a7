#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "data/por/unit.h"

namespace Core {
class AddonSource;
}

namespace CommandLine {

class CommandExecutor;

/// The option names that a command line may use: those that its command takes, which its help text
/// names or it lists as taken beyond it (CommandExecutor::GetUnlistedOptions), and those of any
/// other command, such as the general ones. So a mistyped name, whose value may be a secret, is
/// told from those that are known.
class KnownOptionNames {
public:
  /// `addons` must outlive it.
  KnownOptionNames(const Por::Unit& command, const Core::AddonSource& addons);
  /// Those of the executor's command. Both must outlive it.
  KnownOptionNames(const CommandExecutor& command, const Core::AddonSource& addons);

  /// In any letter case.
  bool operator()(std::u16string_view name) const;

private:
  const Core::AddonSource& Addons;
  /// The line's "CommandName", if it has one.
  std::optional<Por::Unit> Command;
  /// Or the command's executor.
  const CommandExecutor* Executor = nullptr;
  /// Read only when a name is asked for: most lines are traced and logged without options.
  mutable std::optional<std::set<std::u16string>> OfCommand;
};

/// The general options that take further values, each a word of its own after the first.
inline constexpr std::string_view GeneralFurtherValueOptions[] = {"address", "credentials"};

/// Whether an option of a name, in any letter case, reads a list, and so takes further values in a
/// command line: one of the general ones, or one that a command declares so
/// (CommandExecutor::GetFurtherValueOptions), whichever command the line runs.
class FurtherValueNames {
public:
  /// `addons` must outlive it.
  explicit FurtherValueNames(const Core::AddonSource& addons) : Addons(addons) {}

  bool operator()(std::u16string_view name) const;

private:
  const Core::AddonSource& Addons;
  /// In lower case; read only when a word is asked about, as most lines have no further words.
  mutable std::optional<std::set<std::u16string>> Names;
};

/// How many of the words of a line's "CommandName" name a command of `addons` or begin one's name,
/// in any letter case: all of them after "help", whose further words name the command that it
/// helps with.
std::size_t CountCommandWords(const Por::Unit& commandName, const Core::AddonSource& addons);

}  // namespace CommandLine
