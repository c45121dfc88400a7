#include "framework/utils/execute_request.h"

namespace CommandLine {

Common::Error ExecuteRequest(Binding::RequestPtr request, RemoteAccess& target) {
  JobExecutionHandlerBase silent;
  return target.GetRequestTarget().Execute(std::move(request), silent);
}

void Call(RemoteAccess& target, Binding::RequestPtr request) {
  ExecuteRequest(std::move(request), target).ThrowIfFailed();
}

}  // namespace CommandLine
