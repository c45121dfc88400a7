#include "framework/utils/known_option_names.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "base/common/text_conversion.h"
#include "framework/addons/addon.h"
#include "framework/host_api/command_executor.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/string_utils.h"

namespace CommandLine {
namespace {

bool IsNameUnit(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
         (unit >= u'0' && unit <= u'9') || unit == u'_';
}

/// Each "--name" and "-n" of a help text, in lower case. A dash inside a word, as in "read-only" or
/// "1-2", starts none.
void AddNamesOfHelp(std::u16string_view help, std::set<std::u16string>& names) {
  for (std::size_t dash = help.find(u'-'); dash != help.npos; dash = help.find(u'-', dash + 1)) {
    if (dash > 0 && (IsNameUnit(help[dash - 1]) || help[dash - 1] == u'-'))
      continue;
    std::size_t start = dash + 1;
    if (start < help.size() && help[start] == u'-')
      ++start;
    std::size_t end = start;
    while (end < help.size() && IsNameUnit(help[end]))
      ++end;
    if (end > start)
      names.insert(Utils::ToLower(help.substr(start, end - start)));
  }
}

/// The names that the executor's help text names, and those that it lists beside them.
void AddNamesOf(const CommandExecutor& executor, std::set<std::u16string>& names) {
  AddNamesOfHelp(executor.GetDescription(), names);
  for (const std::u16string& name :
       Utils::SplitByToken(Common::Widen(executor.GetUnlistedOptions()), u" ")) {
    if (!name.empty())
      names.insert(Utils::ToLower(name));
  }
}

/// Whether any command's help names the name, in lower case. The names are the same for every line
/// that a process runs, and reading them takes the help texts in turn: a console or a batch of many
/// lines, each refused for an option that its command does not take, would read them all again for
/// each. So they are kept for each set of commands, told by the executors it holds, which are
/// constants; and read only as far as a name asks, since a general option such as the host is named
/// by most helps, and only a name that none names needs them all.
bool NamedByAny(const Core::AddonSource& addons, const std::u16string& name) {
  static std::mutex mutex;
  static std::vector<const CommandExecutor*> readFrom;
  static std::size_t helpsRead = 0;
  static std::set<std::u16string> names;
  const std::vector<CommandExecutor*> executors = addons.GetAll<CommandExecutor>();
  const std::lock_guard lock(mutex);
  if (!std::ranges::equal(executors, readFrom)) {
    readFrom.assign(executors.begin(), executors.end());
    helpsRead = 0;
    names.clear();
  }
  while (!names.contains(name) && helpsRead < readFrom.size())
    AddNamesOf(*readFrom[helpsRead++], names);
  return names.contains(name);
}

/// How many of the words, in lower case, begin the words of one command of `addons`.
std::size_t CountLeadingWords(std::span<const std::u16string> words,
                              const Core::AddonSource& addons) {
  if (!words.empty() && words.front() == u"help")
    return words.size();
  std::size_t most = 0;
  for (const CommandExecutor* executor : addons.GetAll<CommandExecutor>()) {
    const CommandWordList& own = executor->GetWords().Words;
    std::size_t count = 0;
    while (count < words.size() && count < own.size() &&
           std::ranges::equal(words[count], own[count]))
      ++count;
    most = std::max(most, count);
  }
  return most;
}

void AddFurtherValueNames(const CommandExecutor& executor, std::set<std::u16string>& names) {
  for (const std::u16string& name :
       Utils::SplitByToken(Common::Widen(executor.GetFurtherValueOptions()), u" ")) {
    if (!name.empty())
      names.insert(Utils::ToLower(name));
  }
}

void AddGeneralFurtherValueNames(std::set<std::u16string>& names) {
  for (const std::string_view name : GeneralFurtherValueOptions)
    names.insert(Common::Widen(name));
}

}  // namespace

bool FurtherValueNames::operator()(std::u16string_view name) const {
  if (!Names) {
    Names.emplace();
    AddGeneralFurtherValueNames(*Names);
    // An option reads a list by its name, whichever command it is given to: "--disk" of one
    // command is read as that of another, and its members are shown by one rule.
    for (const CommandExecutor* executor : Addons.GetAll<CommandExecutor>())
      AddFurtherValueNames(*executor, *Names);
  }
  return Names->contains(Utils::ToLower(name));
}

std::size_t CountCommandWords(const Por::Unit& commandName, const Core::AddonSource& addons) {
  std::vector<std::u16string> words;
  const Por::Unit* name = commandName.FindProperty(CommandTree::Name);
  if (const Por::Array* written = name ? name->AsIf<Por::Array>() : nullptr) {
    for (const Por::Unit& word : *written) {
      if (const auto* text = word.AsIf<std::u16string>())
        words.push_back(*text);
    }
  }
  return CountLeadingWords(words, addons);
}

KnownOptionNames::KnownOptionNames(const Por::Unit& command, const Core::AddonSource& addons)
  : Addons(addons) {
  if (const Por::Unit* name = command.Find(CommandTree::CommandName))
    Command = *name;
}

KnownOptionNames::KnownOptionNames(const CommandExecutor& command, const Core::AddonSource& addons)
  : Addons(addons), Executor(&command) {}

bool KnownOptionNames::operator()(std::u16string_view name) const {
  if (!OfCommand) {
    OfCommand.emplace();
    if (Executor)
      AddNamesOf(*Executor, *OfCommand);
    for (const CommandExecutor* executor : Addons.GetAll<CommandExecutor>()) {
      if (!Executor && Command && NamesCommand(*Command, executor->GetWords()))
        AddNamesOf(*executor, *OfCommand);
    }
  }
  const std::u16string lower = Utils::ToLower(name);
  return OfCommand->contains(lower) || NamedByAny(Addons, lower);
}

}  // namespace CommandLine
