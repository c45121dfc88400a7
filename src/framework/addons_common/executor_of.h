#pragma once

#include <optional>

#include "framework/addons_common/klt5_common_executor.h"
#include "framework/addons_common/request_executor.h"

namespace CommandLine {

/// Refuses the options that the command left, then runs it on its machines and reports their jobs.
void RunCommand(const CommandRef& command, ExecutionContext& context);

/// Where the command's own checks of its options fail, an option given twice is the fault named,
/// and then one that the command does not know (OptionsRefused).
void RefuseRepeatedOptions(ExecutionContext& context);

template <typename Command>
void ExecuteCommand(ExecutionContext& context) {
  std::optional<Command> command;
  try {
    command.emplace(context);
  } catch (const Common::Error& refusal) {
    RefuseRepeatedOptions(context);
    throw OptionsRefused{refusal};
  }
  RunCommand(CommandRef(*command), context);
}

/// The entry of a `Command`, a RequestExecutor that is made from the ExecutionContext, with the
/// ExecutorInfo that `Info` returns:
/// `ExecutorOf<EjectTapeCommand, [] { return ExecutorInfo{.Name = ...}; }>()`.
template <typename Command, auto Info>
consteval ExecutorEntry ExecutorOf() {
  return MakeExecutorEntry<Info>(ExecuteCommand<Command>);
}

}  // namespace CommandLine
