#pragma once

#include "remoting/async/job.h"

namespace Async {

/// Passes a completion on to another handler, which it does not own.
class DelegatingActionHandler : public ActionHandler {
public:
  explicit DelegatingActionHandler(ActionHandler& handler) : Handler(handler) {}

  void Completed(const Common::Error& result) final;

protected:
  /// What to pass on. A thrown `Common::Error` is passed on with `result` nested in it.
  virtual Common::Error TransformResult(const Common::Error& result) { return result; }

private:
  ActionHandler& Handler;
};

}  // namespace Async
