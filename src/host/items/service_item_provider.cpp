#include "host/items/service_item_provider.h"

#include "domains/data_management/item_attributes.h"
#include "domains/item_tree/common/convert.h"
#include "domains/item_tree/common/job_result.h"

namespace Host {

using Async::ActionHandler;
using Common::Error;
using Gtob::Gxt::Item;
using Gtob::Gxt::ItemConsumer;
using Por::SharedUnit;

namespace {

template <class Work>
Error ErrorOf(const Work& work) try {
  work();
  return {};
} catch (const Error& error) {
  return error;
}

/// What every item must pass before a command sees it: an item that stands for a failure is that
/// failure, and one whose attributes name another item than its key is no answer.
Error Admit(const Item& item) {
  return ErrorOf([&] {
    // The place is made once: as a default argument, its path would be hashed for every item.
    static constexpr Common::ErrorLocation here = Common::ErrorLocation::Here();
    Gtob::Gxt::ThrowIfErrorItem(item, here);
    DMS::RequireOwnName(item);
  });
}

/// Runs a query that throws its failure, and then hands over what it has found, even if it failed.
Error Deliver(const ItemConsumer& consumer,
              const std::function<void(const ItemConsumer& found)>& query) {
  std::vector<Item> items;
  Error outcome = ErrorOf([&] { query(Gtob::Gxt::ItemCollector(items)); });
  for (Item& item : items) {
    if (Error failure = Admit(item))
      return failure;
    if (consumer(std::move(item)))
      break;
  }
  return outcome;
}

/// The same for a query that is a job.
Error DeliverReport(
    const ItemConsumer& consumer,
    const std::function<Async::JobPtr(const ItemConsumer& found, ActionHandler&)>& start) {
  return Deliver(consumer, [&](const ItemConsumer& found) {
    Gtob::Gxt::RunToEnd([&](ActionHandler& handler) {
      return start(found, handler);
    }).ThrowIfFailed();
  });
}

ItemConsumer NeverStopping(const ItemConsumer& consumer) {
  return [&consumer](Item item) {
    consumer(std::move(item));
    return false;
  };
}

}  // namespace

Error ServiceItemProvider::ResolveItem(const ItemKey& key, const SharedUnit& context,
                                       const ItemConsumer& consumer) {
  return DeliverReport(consumer, [&](const ItemConsumer& found, ActionHandler& handler) {
    return GetProvider().ResolveItem(key, context, found, handler);
  });
}

Error ServiceItemProvider::BrowseChildren(const ItemKey& parent, const SharedUnit& context,
                                          const ItemConsumer& consumer) {
  // The reply of a large folder is read row by row, and only its items are kept.
  return Deliver(consumer, [&](const ItemConsumer& found) {
    GetProvider().ReadChildren(parent, context, found).ThrowIfFailed();
  });
}

Error ServiceItemProvider::ReadChildren(const ItemKey& parent, const SharedUnit& context,
                                        const ItemConsumer& consumer) {
  // What the consumer throws passes out unchanged, after the reading has stopped.
  std::exception_ptr thrown;
  Error failure;
  const Error outcome = ErrorOf([&] {
    GetProvider()
        .ReadChildren(parent, context,
                      [&](Item&& item) {
                        if ((failure = Admit(item)))
                          return true;
                        try {
                          return consumer(std::move(item));
                        } catch (...) {
                          thrown = std::current_exception();
                          return true;
                        }
                      })
        .ThrowIfFailed();
  });
  if (thrown)
    std::rethrow_exception(thrown);
  return failure ? failure : outcome;
}

Error ServiceItemProvider::FindChildrenByName(const ItemKey& parent, std::u16string_view name,
                                              const SharedUnit& context,
                                              const ItemConsumer& consumer) {
  return DeliverReport(consumer, [&](const ItemConsumer& found, ActionHandler& handler) {
    return GetProvider().FindChild(parent, name, context, found, handler);
  });
}

Error ServiceItemProvider::DeliverItemsByType(std::string_view itemType, const SharedUnit& context,
                                              const ItemConsumer& consumer) {
  return Deliver(consumer, [&](const ItemConsumer& found) {
    GetResolver().FindItemsByType(itemType, context, found);
  });
}

Error ServiceItemProvider::ResolveItems(const std::vector<std::u16string>& names,
                                        const ShowAsked& shown, std::u16string_view protocol,
                                        const SharedUnit& context, const ItemConsumer& consumer) {
  return Deliver(NeverStopping(consumer), [&](const ItemConsumer& found) {
    Gtob::Backup::ResolveNames(names, shown, protocol, context, GetResolver(), found);
  });
}

Error ServiceItemProvider::ResolveEveryItem(std::u16string_view name,
                                            const Common::ShownValue& shown,
                                            std::u16string_view protocol, const SharedUnit& context,
                                            const ItemConsumer& consumer) {
  return Deliver(NeverStopping(consumer), [&](const ItemConsumer& found) {
    GetResolver().Resolve({std::u16string(protocol), {Common::TypedText(name), shown}}, context,
                          found, Gtob::Human::Matches::Every);
  });
}

Error ServiceItemProvider::ResolvePaths(std::span<const Common::TypedText> paths,
                                        const ShowAsked& shown, std::u16string_view protocol,
                                        const SharedUnit& context, const ItemConsumer& consumer,
                                        std::vector<std::size_t>& unresolved) {
  return Deliver(NeverStopping(consumer), [&](const ItemConsumer& found) {
    for (std::size_t index = 0; index < paths.size(); ++index) {
      const Gtob::Human::ItemDescription asked{std::u16string(protocol),
                                               {paths[index], shown(index)}};
      if (GetResolver().Resolve(asked, context, found) == 0)
        unresolved.push_back(index);
    }
  });
}

Gtob::Gxt::TranslatingItemProvider ServiceItemProvider::GetProvider() const {
  return {BrowsingSession, GetPostOffice()};
}

const Gtob::Backup::SourceResolver& ServiceItemProvider::GetResolver() {
  if (!Resolver)
    Resolver.emplace(Gtob::Backup::CreateSourceResolver(BrowsingSession, GetPostOffice()));
  return *Resolver;
}

}  // namespace Host
