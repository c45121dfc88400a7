/*
 * Runs each work on its own thread through `std::async`, and keeps the futures so that the
 * destructor can wait for them. `Execute` captures the caller's environment; the worker enters it,
 * runs the work, turns what it throws into an error and passes the outcome to the handler. `Mutex`
 * guards the list of futures. Timed waits go to a shared timer queue instead.
 */
#include "remoting/async_service/threaded_service.h"

#include <optional>
#include <utility>

#include "base/workers/operational_context.h"
#include "remoting/async/describe_exception.h"
#include "remoting/async/thread_environment.h"

namespace Async {
namespace {

/// A copy of an operational context, which may have ended by the time that it is entered.
class ContextEnvironment final : public ThreadEnvironment {
public:
  explicit ContextEnvironment(std::u16string name) : Name(std::move(name)) {}

  void Enter() override { Entered.emplace(Name); }
  void Leave() override { Entered.reset(); }

private:
  const std::u16string Name;
  std::optional<Workers::OperationalContext> Entered;
};

Common::Error RunToResult(const Work& work) {
  constexpr std::u16string_view Operation = u"Execute";
  try {
    return work();
  } catch (const Common::Error& thrown) {
    return DescribeException(Operation, thrown);
  } catch (const std::exception& thrown) {
    return DescribeStdException(Operation, thrown);
  } catch (...) {
    return DescribeUnknownException(Operation);
  }
}

bool HasEnded(const std::future<void>& worker) {
  return worker.wait_for(std::chrono::seconds::zero()) == std::future_status::ready;
}

}  // namespace

ThreadedService::ThreadedService() {
  SetAsyncService(this);
}

ThreadedService::~ThreadedService() {
  SetAsyncService(nullptr);
  // Stopping the timers first completes their waits as canceled, so that a worker blocked on one
  // can end and be joined.
  Timers->Stop();
  JoinWorkers();
}

JobPtr ThreadedService::Execute(Work work, ActionHandler& handler) {
  // The environment is captured here, on the calling thread; within the body it would be the
  // worker's own. The handler is held by reference and must live until it is completed.
  auto run = [work = std::move(work), environment = CaptureThreadEnvironment(),
              &handler]() mutable {
    const ThreadEnvironmentScope scope(environment);
    // What the work holds is released before its end is reported.
    const Common::Error result = RunToResult(std::exchange(work, nullptr));
    handler.Completed(result);
  };

  const std::lock_guard lock(Mutex);
  Running.remove_if(HasEnded);
  Running.push_back(std::async(std::launch::async, std::move(run)));
  return nullptr;
}

std::shared_ptr<ThreadEnvironment> ThreadedService::CaptureThreadEnvironment() {
  const Workers::OperationalContext* context = Workers::GetOperationalContext();
  return context ? std::make_shared<ContextEnvironment>(context->GetName()) : nullptr;
}

Metronome ThreadedService::CreateMetronome(std::chrono::milliseconds period) {
  // The metronome shares the queue and so may outlive the service; its waits are then completed as
  // canceled at once.
  return
      [timers = Timers, period](ActionHandler& handler) { return timers->Wait(period, handler); };
}

// A worker may fork more work while it is waited for.
void ThreadedService::JoinWorkers() {
  // The list is taken out under the lock but waited for without it, as a worker that calls
  // `Execute` needs the same mutex. The loop ends once a pass finds no new workers.
  for (std::unique_lock lock(Mutex); !Running.empty(); lock.lock()) {
    const auto workers = std::exchange(Running, {});
    lock.unlock();
    for (const auto& worker : workers)
      worker.wait();
  }
}

}  // namespace Async
