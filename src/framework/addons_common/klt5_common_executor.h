#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "framework/addons/addon.h"
#include "framework/host_api/command_executor.h"
#include "framework/host_api/execution_context.h"

namespace CommandLine {

/// What the host and the help know of a command. The texts are string literals.
struct ExecutorInfo {
  std::string_view Name;
  /// One to three words; those that are not used are left empty at the end.
  std::array<std::string_view, 3> Words;
  /// The two halves of the help text. A command without either has no help.
  std::optional<Common::MessageId> Description = {};
  std::optional<Common::MessageId> Parameters = {};
  /// The options that it takes and its help text leaves out, parted by blanks: they are its own,
  /// and shown as typed, where the value of an option that it does not know is kept back.
  std::string_view Unlisted = {};
  bool Hidden = false;
  /// The help leaves itself out of the list of commands.
  bool IsHelp = false;
  /// Opens what the command needs beyond what a start loads, such as a library of its own, before
  /// its options are read and anything is sent: a load that fails has then changed nothing, and
  /// its error is the command's.
  void (*Load)() = nullptr;
};

/// Thrown by an entry's Execute where the command's own checks of its options refuse them: the
/// executor then names first an option that the command does not know, from which such a refusal
/// may only follow ("name" not given for a mistyped "--nam").
struct OptionsRefused {
  Common::Error Refusal;
};

/// A command of our command set: what is known of it, and its code. Each is a constant of its
/// command's file, so that a start reads them all where they lie, and runs the code of none but
/// the command that it runs. Most are made by ExecutorOf (executor_of.h).
struct ExecutorEntry {
  ExecutorInfo Info;
  /// Throws Common::Error. It keeps nothing of a run: it may run many times, also from inside its
  /// own run.
  void (*Execute)(ExecutionContext& context);
};

/// Checks, as it compiles, that the words leave no gap.
consteval ExecutorEntry MakeExecutorEntry(const ExecutorInfo& info,
                                          void (*execute)(ExecutionContext&)) {
  bool ended = false;
  for (const std::string_view word : info.Words) {
    if (!word.empty() && ended)
      throw "a command's words leave no gap";
    ended = word.empty();
  }
  if (info.Words[0].empty())
    throw "a command has at least one word";
  return {.Info = info, .Execute = execute};
}

/// The add-on of one command, for the host. A start makes one for every command, so it holds no
/// more than its entry: its name and its one interface are read from that when they are asked for.
class KLT5CommonExecutor final : public CommandExecutor, public Core::Addon {
public:
  /// `entry` is a constant of the library.
  explicit KLT5CommonExecutor(const ExecutorEntry& entry) : Entry(entry) {}

  std::string GetName() const override { return std::string(Entry.Info.Name); }
  std::uint32_t GetId() const override;
  /// As every add-on of ours does, it hands the host's settings to the whole library.
  void AttachHost(const Core::AddonAttachInfo& info) override;
  /// Only CommandExecutor.
  void* CastTo(std::string_view typeName) override;

  CommandWords GetWords() const override;
  std::u16string GetDescription() const override;
  std::string_view GetUnlistedOptions() const override { return Entry.Info.Unlisted; }
  bool IsHidden() const override { return Entry.Info.Hidden; }
  bool IsHelpCommand() const override { return Entry.Info.IsHelp; }

  /// Returns the Common::Error that the command throws.
  Common::Error Run(ExecutionContext& context) override;

private:
  const ExecutorEntry& Entry;
};

}  // namespace CommandLine
