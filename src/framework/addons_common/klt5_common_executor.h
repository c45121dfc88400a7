#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "data/serialize/row_text.h"
#include "framework/addons/addon.h"
#include "framework/host_api/command_executor.h"
#include "framework/host_api/execution_context.h"

namespace CommandLine {

/// What the host and the help know of a command, as its file writes it: the entry keeps it as an
/// ExecutorRow.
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
  /// The options that read a list, and so take further values written as words of their own
  /// after the first, parted by blanks: what is shown of a line shows such a value as typed, and
  /// of every other option only '*'; an option of the name is read so in every command.
  std::string_view Further = {};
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

/// What an entry keeps of its ExecutorInfo: numbers, and where its texts lie after it
/// (ExecutorTable), but no address, so that it lies on a page that the loader never writes.
struct ExecutorRow {
  Serialization::RowText NameText;
  Serialization::RowText WordTexts[3];
  std::optional<Common::MessageId> Description;
  std::optional<Common::MessageId> Parameters;
  Serialization::RowText UnlistedText;
  Serialization::RowText FurtherText;
  bool Hidden;
  bool IsHelp;

  std::string_view Name() const { return NameText.Of(this); }
  /// Empty for a word that is not used.
  std::string_view Word(std::size_t index) const { return WordTexts[index].Of(this); }
  std::string_view Unlisted() const { return UnlistedText.Of(this); }
  std::string_view Further() const { return FurtherText.Of(this); }
};

/// An ExecutorRow, and after it its texts.
template <std::size_t TextSize>
struct ExecutorTable {
  ExecutorRow Row;
  char Text[TextSize];
};

namespace Detail {

template <auto Info>
constexpr std::size_t TextSizeOf() {
  constexpr ExecutorInfo info = Info();
  std::size_t size = info.Name.size() + info.Unlisted.size() + info.Further.size();
  for (const std::string_view word : info.Words)
    size += word.size();
  return size;
}

/// Checks, as it compiles, that the words leave no gap.
template <auto Info>
constexpr auto MakeExecutorTable() {
  constexpr ExecutorInfo info = Info();
  bool ended = false;
  for (const std::string_view word : info.Words) {
    if (!word.empty() && ended)
      throw "a command's words leave no gap";
    ended = word.empty();
  }
  if (info.Words[0].empty())
    throw "a command has at least one word";

  using Table = ExecutorTable<TextSizeOf<Info>() + 1>;
  Table table{.Row = {.NameText = {},
                      .WordTexts = {},
                      .Description = info.Description,
                      .Parameters = info.Parameters,
                      .UnlistedText = {},
                      .FurtherText = {},
                      .Hidden = info.Hidden,
                      .IsHelp = info.IsHelp},
              .Text = {}};
  std::size_t at = 0;
  const auto place = [&](std::string_view text) {
    static_assert(offsetof(Table, Row) == 0);
    const Serialization::RowText placed{static_cast<std::uint32_t>(offsetof(Table, Text) + at),
                                        static_cast<std::uint32_t>(text.size())};
    for (const char each : text)
      table.Text[at++] = each;
    return placed;
  };
  table.Row.NameText = place(info.Name);
  for (std::size_t i = 0; i < info.Words.size(); ++i)
    table.Row.WordTexts[i] = place(info.Words[i]);
  table.Row.UnlistedText = place(info.Unlisted);
  table.Row.FurtherText = place(info.Further);
  return table;
}

/// A constant of its own for each entry, apart from the entry's addresses.
template <auto Info>
inline constexpr auto ExecutorTableOf = MakeExecutorTable<Info>();

}  // namespace Detail

/// A command of our command set: what is known of it, and its code. Each is a constant of its
/// command's file, so that a start reads them all where they lie, and runs the code of none but
/// the command that it runs. Most are made by ExecutorOf (executor_of.h). Its texts and numbers lie
/// in a table of their own, which holds no address: the entry holds only the three that the loader
/// must fix up.
struct ExecutorEntry {
  const ExecutorRow& Info;
  /// Throws Common::Error. It keeps nothing of a run: it may run many times, also from inside its
  /// own run.
  void (*Execute)(ExecutionContext& context);
  /// That of ExecutorInfo.
  void (*Load)();
};

/// The entry of the ExecutorInfo that `Info`, a function without arguments such as a lambda,
/// returns: `MakeExecutorEntry<[] { return ExecutorInfo{.Name = ...}; }>(Run)`.
template <auto Info>
consteval ExecutorEntry MakeExecutorEntry(void (*execute)(ExecutionContext&)) {
  return {.Info = Detail::ExecutorTableOf<Info>.Row, .Execute = execute, .Load = Info().Load};
}

/// The add-on of one command, for the host. A start makes one for every command, so it holds no
/// more than its entry: its name, its words and its one interface are read from the entry when
/// they are asked for.
class KLT5CommonExecutor final : public CommandExecutor, public Core::Addon {
public:
  /// `entry` is a constant of the library.
  explicit KLT5CommonExecutor(const ExecutorEntry& entry) : Entry(entry) {}

  std::string GetName() const override { return std::string(Entry.Info.Name()); }
  std::uint32_t GetId() const override;
  /// As every add-on of ours does, it hands the host's settings to the whole library.
  void AttachHost(const Core::AddonAttachInfo& info) override;
  /// Only CommandExecutor.
  void* CastTo(std::string_view typeName) override;

  CommandWords GetWords() const override;
  std::u16string GetDescription() const override;
  std::string_view GetUnlistedOptions() const override { return Entry.Info.Unlisted(); }
  std::string_view GetFurtherValueOptions() const override { return Entry.Info.Further(); }
  bool IsHidden() const override { return Entry.Info.Hidden; }
  bool IsHelpCommand() const override { return Entry.Info.IsHelp; }

  /// Returns the Common::Error that the command throws.
  Common::Error Run(ExecutionContext& context) override;

private:
  const ExecutorEntry& Entry;
};

}  // namespace CommandLine
