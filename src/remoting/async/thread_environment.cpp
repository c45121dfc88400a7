/*
 * Asks the process's async service for the calling thread's environment, and pairs `Enter` in a
 * constructor with `Leave` in a destructor, so that leaving also happens during unwinding.
 */
#include "remoting/async/thread_environment.h"

#include "remoting/async/service.h"

namespace Async {

std::shared_ptr<ThreadEnvironment> CaptureThreadEnvironment() {
  Service* service = GetAsyncService();
  return service ? service->CaptureThreadEnvironment() : nullptr;
}

ThreadEnvironmentScope::ThreadEnvironmentScope(std::shared_ptr<ThreadEnvironment> environment)
  : Established(std::move(environment)) {
  if (Established)
    Established->Enter();
}

ThreadEnvironmentScope::~ThreadEnvironmentScope() {
  if (Established)
    Established->Leave();
}

}  // namespace Async
