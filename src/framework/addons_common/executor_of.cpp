#include "framework/addons_common/executor_of.h"

#include "framework/addons_common/job_reporter.h"
#include "framework/addons_common/request_dispatcher.h"
#include "framework/options/option_checks.h"

namespace CommandLine {

void RefuseRepeatedOptions(ExecutionContext& context) {
  RefuseRepeatedOptions(context.GetOptions());
}

void RunCommand(const CommandRef& command, ExecutionContext& context) {
  CheckUnusedOptions(context.GetOptions());
  JobReporter reporter(context.GetViewFactory());
  DispatchRequest(command, context, reporter);
}

}  // namespace CommandLine
