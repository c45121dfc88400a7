/*
 * Repeats an action by serving as the handler of its own cycles: a success requests the next
 * cycle, and a failure goes to the caller's handler.
 */
#include "remoting/async/cyclic_runner.h"

#include <atomic>

#include "messages/async.h"
#include "remoting/async/base_job.h"
#include "remoting/async/job_control.h"

namespace Async {
namespace {

class CyclicRunner final : public BaseJob,
                           public std::enable_shared_from_this<CyclicRunner>,
                           private ActionHandler {
public:
  explicit CyclicRunner(std::shared_ptr<const Action> cycle) : Cycle(std::move(cycle)) {}

  void Start(ActionHandler& handler) {
    Handler = &handler;
    RequestCycle();
  }

  WorkDescription Describe() const override {
    return DescribeWork(Messages::GetText(Msg::AsyncCyclicJob));
  }
  void Cancel() override { Control.Cancel(); }

private:
  void Completed(const Common::Error& result) override {
    if (result)
      return Handler->Completed(result);
    RequestCycle();
  }

  // A request that comes while the previous cycle is still being started is left to that starter.
  void RequestCycle() {
    // The handler may release the job during Perform, and the loop still needs Requests
    // afterwards.
    const auto keepAlive = shared_from_this();
    if (Requests++ > 0)
      return;
    // A cycle that completes inside Perform raises Requests from 1 to 2 and returns; the decrement
    // to 1 then runs another turn. Reaching 0 ends the loop, and a later completion starts a new
    // one.
    do
      Control.Perform(*Cycle, *this, this);
    while (--Requests > 0);
  }

  const std::shared_ptr<const Action> Cycle;
  ActionHandler* Handler = nullptr;
  std::atomic<unsigned> Requests = 0;
  JobControl Control;
};

}  // namespace

Action MakeCyclicAction(Action action) {
  return [cycle = std::make_shared<const Action>(std::move(action))](ActionHandler& handler) {
    return StartJob<CyclicRunner>(handler, cycle);
  };
}

}  // namespace Async
