#include "remoting/async/synchronization_fork.h"

#include "base/common/trace.h"

namespace Async {
namespace {

constexpr std::chrono::milliseconds MetronomePeriod{60};

void TraceFailure(const Common::Error& result) {
  if (result)
    Common::TraceError(Common::TraceLevel::Debug, result);
}

/// Forked work, which has no owner and so keeps itself alive until it has ended.
class ForkJob final : private ActionHandler {
public:
  static void Start(Service& service, Work work) {
    const auto job = std::make_shared<ForkJob>();
    job->Self = job;
    job->Control.Perform(
        [&](ActionHandler& handler) { return service.Execute(std::move(work), handler); }, *job);
  }

private:
  void Completed(const Common::Error& result) override {
    const auto self = std::move(Self);
    TraceFailure(result);
  }

  std::shared_ptr<ForkJob> Self;
  JobControl Control;
};

}  // namespace

SynchronizationFork::SynchronizationFork(std::function<Work()> takeWork)
  : TakeWork(std::move(takeWork)),
    Callback([this] { return Synchronize(); }),
    Listener([this] { Callback.SynchronizeNow(); }) {}

void SynchronizationFork::StartMetronome() {
  if (Service* service = GetAsyncService())
    Listener.Start(service->CreateMetronome(MetronomePeriod));
}

bool SynchronizationFork::Synchronize() {
  if (Work work = TakeWork()) {
    if (Service* service = GetAsyncService())
      ForkJob::Start(*service, std::move(work));
    else
      TraceFailure(work());
  }
  // Older forks of this thread may have work pending too.
  return false;
}

}  // namespace Async
