#include "enterprise/command_support/addons_common/executor_of.h"

#include "enterprise/command_support/addons_common/job_reporter.h"
#include "enterprise/command_support/addons_common/request_dispatcher.h"
#include "enterprise/command_support/options/option_checks.h"

namespace CommandLine {

void RefuseRepeatedOptions(ExecutionContext& context) {
  RefuseRepeatedOptions(context.GetOptions());
}

void RunCommand(const RequestExecutor& command, ExecutionContext& context) {
  CheckUnusedOptions(context.GetOptions());
  JobReporter reporter(context.GetViewFactory());
  DispatchRequest(command, context, reporter);
}

}  // namespace CommandLine
