#pragma once

#include "remoting/async/job.h"
#include "remoting/dml/reader/subscription_reader.h"

namespace Dml {

/// An open dynamic view. Destroying it closes the view on the service, and waits for that.
class Subscription {
public:
  Subscription() = default;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  virtual ~Subscription() = default;

  /// Waits for changes, hands all that have collected to the reader, and then completes. A read
  /// may succeed without any. One read at a time; its reader and handler must live until it ends.
  ///
  /// A read that fails, or is canceled, closes the view for good. The changes that came before a
  /// failure are always delivered first.
  ///
  /// The reader and the handler run inside this call or on a worker thread. They may start the next
  /// read, and destroy the subscription or its post office. They must not block until a read of any
  /// subscription has ended, since they may be holding up the very thread that would end it.
  virtual Async::JobPtr Read(SubscriptionReader& reader, Async::ActionHandler& handler) = 0;
};

}  // namespace Dml
