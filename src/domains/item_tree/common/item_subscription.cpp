/*
 * Delivers the items of a dynamic view to a consumer, and afterwards its additions, changes and
 * removals. SubscribeOnItems opens the view, passes its rows through an ItemReader and, on
 * success, fills the caller's pointer; ReadUpdates on that object then starts a job for one read
 * of updates. Each update is converted and consumed inside TraceFailureOf, so an Error from one
 * does not keep the next from the consumer.
 */
#include "domains/item_tree/common/item_subscription.h"

#include "definitions/types/item_key/item_key_unit.h"
#include "domains/item_tree/common/convert.h"
#include "domains/item_tree/common/item_reader.h"
#include "remoting/async/one_step_job.h"

namespace Gtob::Gxt {

using Async::JobPtr;

namespace {

class SubscribeJob final : public Async::OneStepJob {
public:
  explicit SubscribeJob(std::unique_ptr<ItemUpdateSubscription>& result) : Result(result) {}

  // Filled while the view is being opened, and moved to the caller's pointer only on success, so a
  // failed opening leaves that pointer as it was. The pointer is held by reference and must
  // outlive the job.
  std::unique_ptr<Dml::Subscription> View;

private:
  Common::Error GetSuccessResult() override {
    Result = std::make_unique<ItemUpdateSubscription>(std::move(View));
    return {};
  }

  std::unique_ptr<ItemUpdateSubscription>& Result;
};

class ReadUpdatesJob final : public Async::OneStepJob, Dml::SubscriptionReader {
public:
  // Both are held by reference: the subscription and the consumer must stay alive until the job
  // has ended.
  ReadUpdatesJob(Dml::Subscription& view, ItemUpdateConsumer& consumer)
    : View(view), Consumer(consumer) {}

  void Start(Async::ActionHandler& handler) {
    OneStepJob::Start([this](Async::ActionHandler& read) { return View.Read(*this, read); },
                      handler);
  }

private:
  void OnAdded(const Por::Unit& item) override {
    TraceFailureOf([&] { Consumer.ItemAdded(Unit2Item(item)); });
  }

  void OnChanged(const Por::Unit&, const Por::Unit& item) override {
    TraceFailureOf([&] { Consumer.ItemChanged(Unit2Item(item)); });
  }

  /// A service sends either the key or the whole item as it was.
  void OnRemoved(const Por::Unit& removed) override {
    // A whole item carries its key under "ID"; a unit without that property is read as the key
    // itself.
    const Por::Unit* key = removed.Find("ID");
    TraceFailureOf([&] { Consumer.ItemRemoved(ItemKeyFromUnit(key ? *key : removed)); });
  }

  Dml::Subscription& View;
  ItemUpdateConsumer& Consumer;
};

}  // namespace

JobPtr ItemUpdateSubscription::ReadUpdates(ItemUpdateConsumer& consumer,
                                           Async::ActionHandler& handler) {
  return Async::StartJob<ReadUpdatesJob>(handler, *View, consumer);
}

JobPtr SubscribeOnItems(Dml::PostOffice& office, const Core::EntryPoint& entryPoint,
                        const Dml::ViewSpec& view, ItemConsumer consumer,
                        std::unique_ptr<ItemUpdateSubscription>& subscription,
                        Async::ActionHandler& handler) {
  // ItemReader stops at the first true, so false is answered each time to let every row through.
  const auto reader = std::make_shared<ItemReader>([consumer = std::move(consumer)](Item item) {
    consumer(std::move(item));
    return false;
  });
  const auto job = std::make_shared<SubscribeJob>(subscription);
  job->Start(
      [&](Async::ActionHandler& opened) {
        return office.OpenDynamicView(entryPoint, view, reader, job->View, opened);
      },
      handler);
  return job;
}

}  // namespace Gtob::Gxt
