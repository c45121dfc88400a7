#include "framework/utils/command_tree.h"

#include <algorithm>

#include "base/common/text_conversion.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "messages/command_utils.h"

namespace CommandLine {
namespace {

bool IsSpelled(const Por::Unit& option, Por::Name title, std::string_view spelling) {
  return !spelling.empty() &&
         Utils::EqualsIgnoreCaseUtf8(option.GetOr<std::u16string>(title), spelling);
}

/// As Common::Widen makes it of a byte.
char16_t WidenUnit(char unit) {
  return static_cast<unsigned char>(unit);
}

/// A text with no traits, that Common::Widen would make of `expected`.
bool IsPlainText(const Por::Unit& unit, std::string_view expected) {
  const auto* text = unit.AsIf<std::u16string>();
  return text && unit.GetTraits().empty() && std::ranges::equal(*text, expected, {}, {}, WidenUnit);
}

}  // namespace

void ShownAt::Add(Por::Array& shown, std::size_t index, std::u16string text) {
  shown.emplace_back(static_cast<std::uint64_t>(index));
  shown.emplace_back(std::move(text));
}

const std::u16string* ShownAt::Next(std::size_t index) {
  for (; Shown && Cursor + 1 < Shown->size(); Cursor += 2) {
    const auto at = static_cast<std::size_t>((*Shown)[Cursor].As<std::uint64_t>());
    if (at == index)
      return &(*Shown)[Cursor + 1].As<std::u16string>();
    if (at > index)
      break;
  }
  return nullptr;
}

Por::Unit BuildSyntaxUnit(std::string_view commandSet, Por::Array words) {
  // Each line is parsed into one of these: the properties are moved in, in the name order that the
  // composite keeps, rather than copied from a list and sorted.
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

bool NamesCommand(const Por::Unit& commandName, const CommandWords& command) {
  // The host asks this of every command, with the same line: the words tell most apart. The
  // composite keeps its properties in name order, so "Name" comes before "Set".
  const auto* properties = commandName.AsIf<Por::Composite>();
  if (!properties || properties->size() != 2 || !commandName.GetTraits().empty())
    return false;
  const Por::Property& name = properties->begin()[0];
  const Por::Property& set = properties->begin()[1];
  const Por::Array* words = name.Value.AsIf<Por::Array>();
  if (!words || words->size() != command.Words.size() || !name.Value.GetTraits().empty())
    return false;
  for (std::size_t i = 0; i < words->size(); ++i) {
    if (!IsPlainText((*words)[i], command.Words[i]))
      return false;
  }
  return name.Name == CommandTree::Name && set.Name == CommandTree::Set &&
         IsPlainText(set.Value, command.Set);
}

void AppendWords(std::u16string& text, const CommandWords& command) {
  for (std::size_t i = 0; i < command.Words.size(); ++i) {
    if (i > 0)
      text.push_back(u' ');
    const std::size_t at = text.size();
    text.resize(at + command.Words[i].size());
    std::ranges::transform(command.Words[i], text.begin() + at, WidenUnit);
  }
}

bool MatchesOption(const Por::Unit& option, std::string_view name, std::string_view alias) {
  return IsSpelled(option, CommandTree::Name, name) || IsSpelled(option, CommandTree::Alias, alias);
}

std::u16string GetOptionSpelling(const Por::Unit& option) {
  return option.GetOr(CommandTree::Name, option.GetOr<std::u16string>(CommandTree::Alias));
}

ArgumentForm GetWrittenForm(const Por::Unit& option) {
  const Por::Unit* form = option.FindProperty(CommandTree::Form);
  if (!form)
    return ArgumentForm::CommandLine;
  return form->As<std::u16string>() == u"Line" ? ArgumentForm::Line : ArgumentForm::Document;
}

}  // namespace CommandLine
