#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "enterprise/command_line/host_api/command_executor.h"
#include "enterprise/command_line/host_api/execution_context.h"
#include "enterprise/common/por/unit.h"
#include "enterprise/core/addons/addon.h"

namespace CommandLine {

/// What the host and the help know of a command. The texts are string literals.
struct ExecutorInfo {
  std::string_view Name;
  /// One to three words.
  std::array<std::string_view, 3> Words;
  /// The two halves of the help text. A command without either has no help.
  std::optional<Common::MessageId> Description = {};
  std::optional<Common::MessageId> Parameters = {};
  bool Hidden = false;
};

/// The base of every executor. Most commands need no more than ExecutorOf (executor_of.h).
class KLT5CommonExecutor : public CommandExecutor, public Core::AddonImpl {
public:
  explicit KLT5CommonExecutor(const ExecutorInfo& info);

  const Por::Unit& GetSyntaxUnit() const final { return Syntax; }
  std::u16string GetDescription() const final;
  bool IsHidden() const final { return Info.Hidden; }
  bool IsHelpCommand() const override { return false; }

  /// Returns the Common::Error that Execute throws.
  Common::Error Run(ExecutionContext& context) final;

private:
  /// It is const because a run must leave nothing behind for the next.
  virtual void Execute(ExecutionContext& context) const = 0;

  const ExecutorInfo Info;
  const Por::Unit Syntax;
};

}  // namespace CommandLine
