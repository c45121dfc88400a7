/*
 * Passes a result from one thread to another: it is stored before the event is set, and read only
 * after the wait.
 */
#include "remoting/async/waiting_handler.h"

#include "remoting/async/synchronization_callback.h"

namespace Async {

void WaitingHandler::Completed(const Common::Error& result) {
  Result = result;
  Done.Set();
}

Common::Error WaitingHandler::Wait() {
  ScopedSynchronizationCallback::SynchronizeThread();
  Done.Wait();
  return Result;
}

}  // namespace Async
