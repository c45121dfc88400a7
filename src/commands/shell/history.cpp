#include "commands/shell/history.h"

#include "framework/utils/argument_text.h"
#include "framework/utils/secret_arguments.h"

namespace CommandLine {

void History::Append(std::u16string_view line) {
  std::vector<std::u16string> arguments;
  try {
    arguments = Utils::SplitArguments(line);
  } catch (const Common::Error&) {
    return;  // Refused as it is run; what it holds cannot be told apart, so it is not kept.
  }
  const bool holdsSecret = MaskArguments(arguments) != arguments;
  Lines.emplace_back(holdsSecret ? RenderRawCommand(arguments) : line);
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
