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

  /// A line that holds a secret is kept as its masked arguments, any other as it was typed. The
  /// value of an option whose name `isTaken` does not know is a secret, as a mistyped "--pasword"'s
  /// is; of the leading words, the first that `countCommandWords` counts are the command's.
  using WordCount = std::function<std::size_t(std::span<const std::u16string> arguments)>;
  void Append(std::u16string_view line, const OptionNameCheck& isTaken = {},
              const WordCount& countCommandWords = {});
  std::vector<std::u16string> GetLines() const;

private:
  /// In UTF-8, half the room of a long line's text.
  std::vector<std::string> Lines;
};

/// The history under the key, which is made on first use. Null if the key holds something else.
std::shared_ptr<History> GetHistory(StateStore& store, std::string_view key);

}  // namespace CommandLine
