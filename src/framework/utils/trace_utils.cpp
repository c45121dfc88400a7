#include "framework/utils/trace_utils.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/common/address_password.h"
#include "data/por/dump.h"
#include "data/por/masked_copy.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/secret_arguments.h"
#include "framework/utils/secret_names.h"
#include "framework/utils/value_text.h"

namespace CommandLine {
namespace {

constexpr std::u16string_view Mask = u"*";

/// A text as a word of its own shows, which the text of a request may have been written as: no
/// more than its first '=' of any width ("x=*"), as an option written without its dashes would
/// give its value there. `shown` is what shows of it by the other rules.
std::u16string ShowAsOwnWord(std::u16string shown) {
  const std::size_t kept = shown.size() - (shown.ends_with(Mask) ? Mask.size() : 0);
  const auto equals = std::find_if(shown.begin(), shown.begin() + kept,
                                   [](char16_t unit) { return IsFormOf(unit, u'='); });
  if (equals + 1 < shown.begin() + kept)
    shown.replace(equals + 1, shown.end(), Mask);
  return shown;
}

/// The texts of a list that a request carries as an array, of texts or of records that each hold
/// a text in one place ("Key.LocalID" of each item of a backup), as the line shows a list's value
/// (ShowListText, ShowMembers), each also as a word of its own shows.
void ShowMembersAsListed(const std::vector<std::u16string*>& texts, const Common::ShownLine& line) {
  std::vector<std::u16string> members;
  members.reserve(texts.size());
  std::size_t size = 0;
  for (const std::u16string* text : texts) {
    // With the password of each address masked first, so that what shows of the list as a whole
    // is told member by member as it was written.
    members.push_back(text->find(u'@') == text->npos ? *text : Common::MaskAddressPassword(*text));
    size += members.back().size() + 1;
  }
  std::u16string written;
  written.reserve(size);
  for (std::size_t index = 0; index < members.size(); ++index)
    written.append(index == 0 ? u"" : u",").append(members[index]);
  std::vector<std::u16string> shown = ShowMembers(written, ShowListText(written), members);
  for (std::size_t index = 0; index < texts.size(); ++index) {
    const std::u16string* read = line.FindShownRead(*texts[index]);
    *texts[index] = line.KeepSecretsBack(ShowAsOwnWord(read ? *read : std::move(shown[index])));
  }
}

void ShowAsSent(Por::Unit& unit, const Common::ShownLine& line);

/// Gathers the texts of an item of an array by where they stand in it, each place a list over the
/// items; an array inside the item is a list of its own.
void GatherMembers(Por::Unit& unit, const std::string& place,
                   std::map<std::string, std::vector<std::u16string*>>& lists,
                   const Common::ShownLine& line) {
  if (auto* text = unit.AsIf<std::u16string>()) {
    lists[place].push_back(text);
  } else if (auto* properties = unit.AsIf<Por::Composite>()) {
    properties->ForEach([&](Por::Name name, Por::Unit& value) {
      GatherMembers(value, std::string(place).append(".").append(name), lists, line);
    });
  } else if (unit.Is<Por::Array>()) {
    ShowAsSent(unit, line);
  }
}

void ShowAsSent(Por::Unit& unit, const Common::ShownLine& line) {
  if (auto* text = unit.AsIf<std::u16string>()) {
    const std::u16string* read = line.FindShownRead(*text);
    *text = line.KeepSecretsBack(ShowAsOwnWord(read ? *read : ShowListText(*text)));
  } else if (auto* elements = unit.AsIf<Por::Array>()) {
    std::map<std::string, std::vector<std::u16string*>> lists;
    for (Por::Unit& element : *elements)
      GatherMembers(element, {}, lists, line);
    for (const auto& [place, texts] : lists)
      ShowMembersAsListed(texts, line);
  } else if (auto* properties = unit.AsIf<Por::Composite>()) {
    properties->ForEach([&](Por::Name, Por::Unit& value) { ShowAsSent(value, line); });
  }
}

/// Writes each text of `shown` (ShownAt) over that of `texts` at its index, and removes `shown`.
void ShowInPlace(Por::Composite& properties, Por::Name shown, Por::Unit* texts) {
  Por::Array* array = texts ? texts->AsIf<Por::Array>() : nullptr;
  ShownAt(properties.Find(shown)).ForEach([&](std::size_t index, const std::u16string& text) {
    if (array && index < array->size())
      (*array)[index] = text;
  });
  properties.Remove(shown);
}

/// Shows each text of the tree as placed (CopyAsPlaced).
void ShowAsPlaced(Por::Unit& unit) {
  if (auto* text = unit.AsIf<std::u16string>()) {
    *text = Common::MaskAddressPassword(*text);
  } else if (auto* elements = unit.AsIf<Por::Array>()) {
    std::ranges::for_each(*elements, ShowAsPlaced);
  } else if (auto* properties = unit.AsIf<Por::Composite>()) {
    if (properties->Find(CommandTree::MayBeSecret)) {
      *properties = Por::Composite{{std::string(CommandTree::Alias), Mask}};
      return;
    }
    properties->Remove(CommandTree::KeptBack);
    properties->Remove(CommandTree::LineSecrets);
    properties->Remove(CommandTree::ShownReads);
    ShowInPlace(*properties, CommandTree::Shown, properties->Find(CommandTree::Written));
    if (Por::Unit* name = properties->Find(CommandTree::CommandName); name && name->IsComposite())
      ShowInPlace(*properties, CommandTree::ShownWords, name->FindProperty(CommandTree::Name));
    properties->ForEach([](Por::Name, Por::Unit& value) { ShowAsPlaced(value); });
  }
}

}  // namespace

Por::Unit MakeTraceTagUnit() {
  return Por::Composite{{"TraceTag-F2DDF02B-8A9C-407D-856E-B9C2B5AAA044", Utils::NewGuidText()}};
}

Por::Unit CopyAsPlaced(const Por::Unit& command) {
  Por::Unit copy = Por::Util::MaskedCopy(command);
  ShowAsPlaced(copy);
  return copy;
}

void TraceCommand(Common::TraceLevel level, const Por::Unit& command) {
  if (Common::IsTraced(level))
    TraceError(level, Common::Error(Code::TracedTree, Por::Util::DumpUnit(CopyAsPlaced(command))));
}

Por::Unit CopyRequestAsShown(const Por::Unit& argument, const Common::ShownLine& line) {
  Por::Unit copy = Por::Util::MaskedCopy(argument);
  ShowAsSent(copy, line);
  return copy;
}

void TraceRequest(Common::TraceLevel level, const Por::Unit& argument,
                  const Common::ShownLine& line) {
  if (Common::IsTraced(level))
    TraceError(level, Common::Error(Code::TracedTree,
                                    Por::Util::DumpUnit(CopyRequestAsShown(argument, line))));
}

}  // namespace CommandLine
