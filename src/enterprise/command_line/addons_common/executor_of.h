#pragma once

#include <memory>

#include "enterprise/command_line/addons_common/klt5_common_executor.h"
#include "enterprise/command_line/addons_common/request_executor.h"

namespace CommandLine {

/// Refuses the options that the command left, then runs it on its machines and reports their jobs.
void RunCommand(const RequestExecutor& command, ExecutionContext& context);

/// The executor of a `Command`, a RequestExecutor that is made from the ExecutionContext.
template <typename Command>
class ExecutorOf : public KLT5CommonExecutor {
public:
  using KLT5CommonExecutor::KLT5CommonExecutor;

private:
  void Execute(ExecutionContext& context) const final { RunCommand(Command(context), context); }
};

template <typename Command>
std::unique_ptr<Core::Addon> MakeExecutorOf(const ExecutorInfo& info) {
  return std::make_unique<ExecutorOf<Command>>(info);
}

}  // namespace CommandLine
