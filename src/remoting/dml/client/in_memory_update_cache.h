#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "remoting/async/job.h"
#include "remoting/dml/reader/subscription_reader.h"
#include "remoting/dml/view_update.h"

namespace Dml::Client {

/// Where the changes of one channel wait for a read, or a read waits for changes. Safe on any
/// thread. Readers and handlers are called without the lock, and may destroy the cache.
class InMemoryUpdateCache {
public:
  /// Hands over all that is cached, at once or as soon as there is something. A failure is reported
  /// only when no changes are left. While a read waits, another fails with Code::AlreadyRunning.
  /// `onFailure` is called before the handler of a read that fails.
  Async::JobPtr CheckOut(SubscriptionReader& reader, Async::ActionHandler& handler,
                         std::function<void()> onFailure);

  /// Ignored after a failure.
  void Consume(ViewUpdates updates);
  /// The first failure stays for good.
  void Fail(const Common::Error& failure);

private:
  class CheckoutJob;

  void ServePendingRead(std::unique_lock<std::mutex> lock);

  std::mutex Mutex;
  ViewUpdates Cached;
  Common::Error Failure;
  /// A canceled read stays here until something arrives.
  std::shared_ptr<CheckoutJob> Pending;
};

}  // namespace Dml::Client
