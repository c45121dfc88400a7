#pragma once

#include "enterprise/command_line/addons_common/request_executor.h"

namespace CommandLine {

/// Runs the command on the default target; or, if that is a management server and the command names
/// machines, on each registered managed machine that matches, in the server's order and over a
/// secure connection of its own. The first failure is thrown, and ends it. A name that matches no
/// machine fails before anything has run.
void DispatchRequest(const RequestExecutor& command, ExecutionContext& context,
                     JobExecutionHandler& handler);

}  // namespace CommandLine
