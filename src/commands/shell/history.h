#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/host_api/state_store.h"
#include "framework/utils/secret_arguments.h"

namespace CommandLine {

/// The lines typed at the consoles of this process, oldest first.
class History final : public StateItem {
public:
  History() { RegisterInterface<History>(); }

  /// A line that no command has read: where it holds a secret, as its arguments show before the
  /// command is known, any other as it was typed.
  void Append(std::u16string_view line);
  /// A line as its parser placed its words into `command`: where a word shows otherwise than it was
  /// typed, as the command's line shows (CommandTree::RawCommand), any other as it was typed.
  void Append(std::u16string_view line, const Por::Unit& command);
  std::vector<std::u16string> GetLines() const;

private:
  /// In UTF-8, half the room of a long line's text.
  std::vector<std::string> Lines;
};

/// The history under the key, which is made on first use. Null if the key holds something else.
std::shared_ptr<History> GetHistory(StateStore& store, std::string_view key);

}  // namespace CommandLine
