#pragma once

#include <memory>

#include "domains/item_tree/items/item.h"
#include "remoting/dml/post_office.h"

namespace Gtob::Gxt {

/// Receives the changes of watched items, in order.
class ItemUpdateConsumer {
public:
  virtual void ItemAdded(Item item) = 0;
  /// The item as it is now.
  virtual void ItemChanged(Item item) = 0;
  virtual void ItemRemoved(const ItemKey& key) = 0;

protected:
  ~ItemUpdateConsumer() = default;
};

/// An open view of items. Destroying it closes the view.
class ItemUpdateSubscription {
public:
  explicit ItemUpdateSubscription(std::unique_ptr<Dml::Subscription> view)
    : View(std::move(view)) {}

  /// Waits for changes and hands them over, as Dml::Subscription::Read does. One that cannot be
  /// read, or for which the consumer throws, is traced and passed over. The subscription and the
  /// consumer must outlive the job.
  Async::JobPtr ReadUpdates(ItemUpdateConsumer& consumer, Async::ActionHandler& handler);

private:
  const std::unique_ptr<Dml::Subscription> View;
};

/// Opens the view and hands all its items to the consumer, whatever that answers. Only on success
/// is `subscription` replaced.
Async::JobPtr SubscribeOnItems(Dml::PostOffice& office, const Core::EntryPoint& entryPoint,
                               const Dml::ViewSpec& view, ItemConsumer consumer,
                               std::unique_ptr<ItemUpdateSubscription>& subscription,
                               Async::ActionHandler& handler);

}  // namespace Gtob::Gxt
