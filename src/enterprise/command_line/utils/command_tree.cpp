#include "enterprise/command_line/utils/command_tree.h"

#include <array>

#include "core/common/safe_assert.h"
#include "core/common/text_conversion.h"
#include "enterprise/command_line/utils/error_codes.h"
#include "enterprise/command_line/utils/string_utils.h"
#include "messages/command_utils.h"

namespace CommandLine {
namespace {

bool IsSpelled(const Por::Unit& option, Por::Name title, std::string_view spelling) {
  return !spelling.empty() &&
         Utils::EqualsIgnoreCaseUtf8(option.GetOr<std::u16string>(title), spelling);
}

}  // namespace

Por::Unit CreateCommandSyntaxUnit(std::string_view first, std::string_view second,
                                  std::string_view third) {
  SAFE_ASSERT(!first.empty());
  const std::array<std::string_view, 3> given{first, second, third};
  Por::Array words;
  words.reserve(given.size());
  for (const std::string_view word : given) {
    if (!word.empty())
      words.emplace_back(Common::Widen(word));
  }
  return BuildSyntaxUnit(ProductCommandSet, std::move(words));
}

Por::Unit BuildSyntaxUnit(std::string_view commandSet, Por::Array words) {
  // The host makes one of these for every command at each start: the properties are moved in, in
  // the name order that the composite keeps, rather than copied from a list and sorted.
  std::vector<Por::Property> properties;
  properties.reserve(2);
  properties.push_back({std::string(CommandTree::Name), std::move(words)});
  properties.push_back({std::string(CommandTree::Set), Common::Widen(commandSet)});
  return Por::Composite(std::move(properties));
}

const Por::Unit& GetCommandName(const Por::Unit& command) {
  if (const Por::Unit* name = command.Find(CommandTree::CommandName))
    return *name;
  throw Common::Error(Code::NoCommandName, Msg::CommandNameNotInTree);
}

std::string GetCommandSet(const Por::Unit& commandName) {
  const Por::Unit* set = commandName.Find(CommandTree::Set);
  const std::u16string* text = set ? set->AsIf<std::u16string>() : nullptr;
  return text ? Common::Utf16ToUtf8(*text) : std::string();
}

std::u16string JoinArrayValues(const Por::Unit& texts) {
  // The help joins the words of every command: they are read where they lie, not copied first.
  const Por::Array& words = texts.As<Por::Array>();
  std::u16string joined;
  for (const Por::Unit& word : words)
    joined.append(&word == &words.front() ? u"" : u" ").append(word.As<std::u16string>());
  return joined;
}

bool MatchesOption(const Por::Unit& option, std::string_view name, std::string_view alias) {
  return IsSpelled(option, CommandTree::Name, name) || IsSpelled(option, CommandTree::Alias, alias);
}

std::u16string GetOptionSpelling(const Por::Unit& option) {
  return option.GetOr(CommandTree::Name, option.GetOr<std::u16string>(CommandTree::Alias));
}

}  // namespace CommandLine
