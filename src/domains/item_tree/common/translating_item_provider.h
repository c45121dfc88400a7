#pragma once

#include <string_view>

#include "domains/item_tree/common/item_subscription.h"
#include "domains/item_tree/items/item_type.h"

namespace Gtob::Gxt {

using ItemTypeProcessor = std::function<void(ItemType)>;

/// Turns requests for items into views of one browsing session, and the objects of those views into
/// items. No view is cut at a limit. Safe on any thread; the office must outlive it and its jobs.
///
/// Consumers run on the thread that delivers the view. An object that is no item, and an error
/// that a consumer throws, are traced and passed over. Finding nothing is success. `context` may be
/// null; one that is no composite makes the operation throw.
class TranslatingItemProvider {
public:
  TranslatingItemProvider(const Common::Guid& browsingSession, Dml::PostOffice& office)
    : BrowsingSession(browsingSession), Office(office) {}

  /// Here the first object that is no type, or error of the processor, fails the report.
  Async::JobPtr ReportProvidedTypes(ItemTypeProcessor processor,
                                    Async::ActionHandler& handler) const;

  /// The one item of the key, once the whole answer has come. An item of another key (the virtual
  /// root's excepted), and several items, fail the job with Code::ItemAnswerContradicted, naming
  /// them, and none is delivered.
  Async::JobPtr ResolveItem(const ItemKey& key, const Por::SharedUnit& context,
                            ItemConsumer consumer, Async::ActionHandler& handler) const;
  /// A second child of one key, a twin, fails the report with Code::ItemAnswerContradicted and
  /// ends the deliveries; so it does in ReadChildren.
  Async::JobPtr ReportChildren(const ItemKey& parent, const Por::SharedUnit& context,
                               ItemConsumer consumer, Async::ActionHandler& handler) const;
  /// The same on the calling thread, each item while the rest of the reply is still arriving, so
  /// that a large folder is never held whole. Here the failure of the view is returned, after the
  /// items before it; what the consumer throws ends the reading, and a Common::Error is returned.
  [[nodiscard]] Common::Error ReadChildren(const ItemKey& parent, const Por::SharedUnit& context,
                                           const ItemConsumer& consumer) const;
  Async::JobPtr FindChild(const ItemKey& parent, std::u16string_view pathElement,
                          const Por::SharedUnit& context, ItemConsumer consumer,
                          Async::ActionHandler& handler) const;

  /// See SubscribeOnItems.
  Async::JobPtr SubscribeOnItem(const ItemKey& key, const Por::SharedUnit& context,
                                ItemConsumer consumer,
                                std::unique_ptr<ItemUpdateSubscription>& subscription,
                                Async::ActionHandler& handler) const;
  Async::JobPtr SubscribeOnChildren(const ItemKey& parent, const Por::SharedUnit& context,
                                    ItemConsumer consumer,
                                    std::unique_ptr<ItemUpdateSubscription>& subscription,
                                    Async::ActionHandler& handler) const;

private:
  Dml::ViewSpec Compose(const Dml::ViewSpec& view, const Por::SharedUnit& context) const;
  Async::JobPtr Report(const Dml::ViewSpec& view, const Por::SharedUnit& context,
                       ItemConsumer consumer, Async::ActionHandler& handler,
                       const Core::EntryPoint& entryPoint = Core::EntryPoint::Here()) const;

  const Common::Guid BrowsingSession;
  Dml::PostOffice& Office;
};

}  // namespace Gtob::Gxt
