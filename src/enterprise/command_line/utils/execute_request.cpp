#include "enterprise/command_line/utils/execute_request.h"

#include "enterprise/common/ipc/access/unanswered.h"
namespace CommandLine {

Common::Error ExecuteRequest(Binding::RequestPtr request, RemoteAccess& target) {
  JobExecutionHandlerBase silent;
  const Common::Error outcome = target.GetRequestTarget().Execute(std::move(request), silent);
  if (Binding::IsUnanswered(outcome))
    throw outcome;
  return outcome;
}

void Call(RemoteAccess& target, Binding::RequestPtr request) {
  ExecuteRequest(std::move(request), target).ThrowIfFailed();
}

}  // namespace CommandLine
