#pragma once

#include <cstdint>

#include "base/common/error.h"

namespace JobManagement {

/// Hears how a started Binding::Job goes.
///
/// Notifications come one at a time, on a worker thread: never inside Start or Cancel, and never on
/// the thread that reads the connection. So they may block, make calls, wait for other jobs and
/// destroy their own job or access point. A Common::Error that they throw is only traced.
class JobHandler {
public:
  /// 0 to 100. A handler that falls behind gets only the latest figure.
  virtual void OnProgress(std::uint32_t /*percent*/) {}

  /// Called exactly once, and last: the job does not touch the handler afterwards. On success the
  /// request's out-arguments have been written.
  virtual void OnFinished(const Common::Error& outcome) = 0;

protected:
  ~JobHandler() = default;
};

}  // namespace JobManagement
