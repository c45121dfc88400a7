// Work that ends when the test says so, and a handler that keeps what it is told.

#pragma once

#include <atomic>
#include <vector>

#include <gmock/gmock.h>

#include "remoting/async/base_job.h"
#include "remoting/async/error.h"
#include "tests/support/error_chain.h"
#include "tests/support/errors.h"

namespace Async {

using Common::Error;
using Testing::Codes;
using Testing::CodesOf;
using testing::ElementsAre;
using testing::IsEmpty;

inline constexpr Common::ErrorCode Failure = 0x151000D;
inline constexpr Common::ErrorCode OtherFailure = 0x40011;

// Results grows by one entry for each completion, so a test sees how often and in which order the
// handler was told, while Last keeps the whole of the latest error.
struct Recorder final : ActionHandler {
  void Completed(const Error& result) override {
    Last = result;
    Results.push_back(CodesOf(result));
  }

  Error Last;
  std::vector<Codes> Results;
};

// Jobs refer back to this object and it holds a bare pointer to the handler, so both must outlive
// the work that was started. It remembers one handler at a time: a second Start replaces the
// first.
class ManualWork {
public:
  enum class OnCancel { GoOn, GiveWay };

  explicit ManualWork(OnCancel onCancel = OnCancel::GoOn) : Reaction(onCancel) {}

  JobPtr Start(ActionHandler& handler) {
    ++Starts;
    Handler = &handler;
    return std::make_shared<ManualJob>(*this);
  }

  Action AsAction() {
    return [this](ActionHandler& handler) { return Start(handler); };
  }

  /// False when the work is not running.
  bool Complete(const Error& result = {}) {
    // The exchange lets just one caller have the handler when Complete and Cancel meet on
    // different threads. It also empties the place before the call, so the handler may start the
    // work again from within Completed.
    ActionHandler* handler = Handler.exchange(nullptr);
    if (handler)
      handler->Completed(result);
    return handler != nullptr;
  }

  std::atomic<int> Starts = 0;
  std::atomic<int> Cancels = 0;

private:
  struct ManualJob final : BaseJob {
    explicit ManualJob(ManualWork& owner) : Owner(owner) {}

    void Cancel() override {
      // The cancel is counted even if the work goes on; with GoOn the handler hears nothing until
      // the test calls Complete.
      ++Owner.Cancels;
      if (Owner.Reaction == OnCancel::GiveWay)
        Owner.Complete(CanceledError());
    }

    ManualWork& Owner;
  };

  const OnCancel Reaction;
  std::atomic<ActionHandler*> Handler = nullptr;
};

inline Action Immediate(Error result = {}) {
  return [result](ActionHandler& handler) { return CompleteNow(result, handler); };
}

}  // namespace Async
