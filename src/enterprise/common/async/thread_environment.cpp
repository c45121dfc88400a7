#include "enterprise/common/async/thread_environment.h"

#include "enterprise/common/async/service.h"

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
