#pragma once

#include <memory>

#include "enterprise/command_line/addons_common/klt5_common_executor.h"
#include "enterprise/command_line/addons_common/request_executor.h"

namespace CommandLine {

/// Refuses the options that the command left, then runs it on its machines and reports their jobs.
void RunCommand(const RequestExecutor& command, ExecutionContext& context);

/// Runs a `Command`, a RequestExecutor that is made from the ExecutionContext.
template <typename Command>
void RunCommandOf(ExecutionContext& context) {
  RunCommand(Command(context), context);
}

/// The executor of a command that RunCommandOf runs. One class serves every such command, so that
/// a hundred of them need no class, and no table of virtual functions, each.
class ExecutorOf final : public KLT5CommonExecutor {
public:
  using RunFunction = void (*)(ExecutionContext& context);

  ExecutorOf(const ExecutorInfo& info, RunFunction run) : KLT5CommonExecutor(info), Run(run) {}

private:
  void Execute(ExecutionContext& context) const override;

  const RunFunction Run;
};

template <typename Command>
std::unique_ptr<Core::Addon> MakeExecutorOf(const ExecutorInfo& info) {
  return std::make_unique<ExecutorOf>(info, &RunCommandOf<Command>);
}

}  // namespace CommandLine
