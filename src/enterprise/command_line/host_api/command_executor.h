#pragma once

#include <string>

#include "core/common/error.h"

namespace Por {
class Unit;
}

namespace CommandLine {

class ExecutionContext;

/// An add-on that runs one command. It lives as long as the host, and keeps nothing of a run: it
/// may run many times, also from inside its own run.
class CommandExecutor {
public:
  /// Its command as a parsed line names it: {Set, Name [word...]}. Made once, for every start
  /// compares it with the line, and the help lists them all.
  virtual const Por::Unit& GetSyntaxUnit() const = 0;
  /// Its help text.
  virtual std::u16string GetDescription() const = 0;
  /// A hidden command runs like any other, but the plain list of commands leaves it out.
  virtual bool IsHidden() const = 0;
  virtual bool IsHelpCommand() const = 0;

  [[nodiscard]] virtual Common::Error Run(ExecutionContext& context) = 0;

protected:
  ~CommandExecutor() = default;
};

}  // namespace CommandLine
