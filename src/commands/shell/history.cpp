#include "commands/shell/history.h"

#include "base/common/text_conversion.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/secret_arguments.h"

namespace CommandLine {

void History::Append(std::u16string_view line) {
  std::vector<std::u16string> arguments;
  try {
    arguments = Utils::SplitArguments(line);
  } catch (const Common::Error&) {
    return;  // Refused as it is run; what it holds cannot be told apart, so it is not kept.
  }
  // As typed where every word shows so, and else as the placing writes it.
  LinePlacing placing({}, AllWords, {});
  for (const std::u16string& word : arguments)
    placing.Place(word, /*ofLine=*/true, ArgumentForm::Line);
  Lines.push_back(
      Common::Utf16ToUtf8(placing.TakeWords().empty() ? std::u16string(line) : placing.TakeText()));
}

void History::Append(std::u16string_view line, const Por::Unit& command) {
  if (!command.HasProperty(CommandTree::ShownWords)) {
    Lines.push_back(Common::Utf16ToUtf8(line));
    return;
  }
  const Por::Unit* shown = command.FindProperty(CommandTree::RawCommand);
  Lines.push_back(Common::Utf16ToUtf8(shown ? shown->As<std::u16string>() : std::u16string()));
}

std::vector<std::u16string> History::GetLines() const {
  std::vector<std::u16string> lines;
  for (const std::string& line : Lines)
    lines.push_back(Common::Utf8ToUtf16(line));
  return lines;
}

std::shared_ptr<History> GetHistory(StateStore& store, std::string_view key) {
  if (const std::shared_ptr<StateItem> item = store.Get(key)) {
    History* history = item->CastTo<History>();
    return history ? std::shared_ptr<History>(item, history) : nullptr;
  }
  auto history = std::make_shared<History>();
  store.Put(key, history);
  return history;
}

}  // namespace CommandLine
