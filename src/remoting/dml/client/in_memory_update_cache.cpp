/*
 * Keeps the updates of one channel until a read asks for them, and a read until there is something
 * to give it. CheckOut, Consume and Fail change the state under Mutex and pass the held lock to
 * ServePendingRead, which releases it before the reader or handler is called. A cancel does not
 * take Mutex; the job's own flag settles whether it or a delivery finishes the read.
 */
#include "remoting/dml/client/in_memory_update_cache.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>

#include "messages/dml.h"
#include "remoting/async/base_job.h"
#include "remoting/async/error.h"
#include "remoting/dml/client/safe_invoke.h"
#include "remoting/dml/errors.h"

namespace Dml::Client {

using Common::Error;

class InMemoryUpdateCache::CheckoutJob final : public Async::BaseJob {
public:
  CheckoutJob(SubscriptionReader& reader, Async::ActionHandler& handler,
              std::function<void()> onFailure)
    : Reader(reader), Handler(handler), OnFailure(std::move(onFailure)) {}

  /// True for the first to ask, a delivery or a cancel, who must then finish the job.
  bool Take() { return !Taken.exchange(true); }

  void Succeed(const ViewUpdates& updates) {
    SafeDeliverUpdates(updates, Reader);
    SafeComplete({}, Handler);
  }

  void Fail(const Error& failure) {
    // Runs for a cancel and for a refused second read too, and before the handler hears of it.
    OnFailure();
    SafeComplete(failure, Handler);
  }

  void Cancel() override {
    if (Take())
      Fail(Async::CanceledError());
  }

private:
  SubscriptionReader& Reader;
  Async::ActionHandler& Handler;
  const std::function<void()> OnFailure;
  std::atomic<bool> Taken = false;
};

Async::JobPtr InMemoryUpdateCache::CheckOut(SubscriptionReader& reader,
                                            Async::ActionHandler& handler,
                                            std::function<void()> onFailure) {
  const auto read = std::make_shared<CheckoutJob>(reader, handler, std::move(onFailure));
  std::unique_lock lock(Mutex);
  if (Pending) {
    lock.unlock();
    read->Fail(Error(Code::AlreadyRunning, Msg::DmlAlreadyRunning));
    return nullptr;
  }
  Pending = read;
  // Nothing to give yet, so the caller gets the job and can cancel it; a null result means that
  // the read was finished inside this call.
  if (Cached.empty() && !Failure)
    return read;
  ServePendingRead(std::move(lock));
  return nullptr;
}

void InMemoryUpdateCache::Consume(ViewUpdates updates) {
  std::unique_lock lock(Mutex);
  if (Failure || updates.empty())
    return;
  std::ranges::move(updates, std::back_inserter(Cached));
  ServePendingRead(std::move(lock));
}

void InMemoryUpdateCache::Fail(const Error& failure) {
  std::unique_lock lock(Mutex);
  if (Failure)
    return;
  Failure = failure;
  ServePendingRead(std::move(lock));
}

void InMemoryUpdateCache::ServePendingRead(std::unique_lock<std::mutex> lock) {
  const std::shared_ptr<CheckoutJob> read = std::move(Pending);
  // A cancelled read leaves here before Cached is emptied, so the updates wait for a later one.
  if (!read || !read->Take())
    return;
  // Three cached updates followed by a failure are delivered as a success first; the read after
  // that finds none and gets the failure, which stays.
  const ViewUpdates updates = std::exchange(Cached, {});
  const Error failure = Failure;
  lock.unlock();
  updates.empty() ? read->Fail(failure) : read->Succeed(updates);
}

}  // namespace Dml::Client
