// The vocabulary of asynchronous work.
//
// An action starts some work and returns the job that does it. When the work has ended, the handler
// given to the action is called exactly once: on any thread, and possibly before the action has
// returned. Whoever ran the action keeps the job and the handler alive until then. The handler may
// release the job, so a job touches none of its members once it has called its handler.

#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/common/error.h"
#include "remoting/async/work_description.h"

namespace Async {

/// Receives the end of some work.
class ActionHandler {
public:
  ActionHandler() = default;
  ActionHandler(const ActionHandler&) = delete;
  ActionHandler& operator=(const ActionHandler&) = delete;
  virtual ~ActionHandler() = default;

  virtual void Completed(const Common::Error& result) = 0;
};

/// Work in progress.
class Job {
public:
  Job() = default;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  virtual ~Job() = default;

  virtual WorkDescription Describe() const = 0;
  virtual std::uint64_t GetId() const = 0;

  /// Asks the job to end early. Allowed from any thread, repeatedly, and after the end. The handler
  /// is still called, with whatever result the work came to, and possibly from inside this call.
  virtual void Cancel() = 0;
};

using JobPtr = std::shared_ptr<Job>;

/// Starts work that will complete the handler. Returns null when there is nothing left to cancel.
/// An action that throws has started nothing and does not complete the handler.
using Action = std::function<JobPtr(ActionHandler&)>;

/// Work that a thread runs to its end.
using Work = std::function<Common::Error()>;

/// The body of an action that has nothing to wait for.
inline JobPtr CompleteNow(const Common::Error& result, ActionHandler& handler) {
  handler.Completed(result);
  return nullptr;
}

inline JobPtr CompleteNow(ActionHandler& handler) {
  return CompleteNow(Common::Error(), handler);
}

}  // namespace Async
