#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/common/error.h"

namespace CommandLine {

class ExecutionContext;

/// A command's words, one to three, in lower case. The list holds their views itself, so that an
/// executor need keep none of its own: a start makes an executor for every command.
class CommandWordList {
public:
  static constexpr std::size_t MaxSize = 3;

  /// Throws std::length_error for more than MaxSize.
  CommandWordList(std::span<const std::string_view> words) : Count(words.size()) {
    if (Count > MaxSize)
      throw std::length_error("a command has at most three words");
    std::ranges::copy(words, Texts.begin());
  }
  template <std::size_t Size>
  requires(Size <= MaxSize) CommandWordList(const std::string_view (&words)[Size])
    : CommandWordList(std::span<const std::string_view>(words)) {}

  std::size_t size() const { return Count; }
  std::string_view operator[](std::size_t index) const { return Texts[index]; }

private:
  std::array<std::string_view, MaxSize> Texts = {};
  std::size_t Count;
};

/// How a parsed line names a command: its "CommandName" is {Set, Name [word...]}. The texts are
/// the executor's own, and last as long as it does.
struct CommandWords {
  /// The id of the command set.
  std::string_view Set;
  CommandWordList Words;
};

/// An add-on that runs one command. It lives as long as the host, and keeps nothing of a run: it
/// may run many times, also from inside its own run.
class CommandExecutor {
public:
  /// Its name, read where it lies: every start compares the line with each command, and the help
  /// lists them all.
  virtual CommandWords GetWords() const = 0;
  /// Its help text.
  virtual std::u16string GetDescription() const = 0;
  /// The options that it takes and its help text does not name, parted by blanks.
  virtual std::string_view GetUnlistedOptions() const { return {}; }
  /// The options that take further values, each a word of its own after the first, parted by
  /// blanks.
  virtual std::string_view GetFurtherValueOptions() const { return {}; }
  /// A hidden command runs like any other, but the plain list of commands leaves it out.
  virtual bool IsHidden() const = 0;
  virtual bool IsHelpCommand() const = 0;

  [[nodiscard]] virtual Common::Error Run(ExecutionContext& context) = 0;

protected:
  ~CommandExecutor() = default;
};

}  // namespace CommandLine
