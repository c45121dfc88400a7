#pragma once

#include <functional>
#include <optional>

#include "domains/item_tree/sources/source_resolver.h"
#include "framework/host_api/item_provider.h"

namespace Host {

/// The items of one service, for the thread of a command. Every query but ReadChildren runs to its
/// end before its first item is delivered, which is what lets a consumer browse again.
class ServiceItemProvider final : public CommandLine::ItemProvider {
public:
  /// Connects if need be, or throws Common::Error. Always gives the same office.
  using PostOfficeSource = std::function<Dml::PostOffice&()>;

  ServiceItemProvider(const Common::Guid& browsingSession, PostOfficeSource getPostOffice)
    : BrowsingSession(browsingSession), GetPostOffice(std::move(getPostOffice)) {}

  Common::Error ResolveItem(const ItemKey& key, const Por::SharedUnit& context,
                            const ItemConsumer& consumer) override;
  Common::Error BrowseChildren(const ItemKey& parent, const Por::SharedUnit& context,
                               const ItemConsumer& consumer) override;
  Common::Error ReadChildren(const ItemKey& parent, const Por::SharedUnit& context,
                             const ItemConsumer& consumer) override;
  Common::Error FindChildrenByName(const ItemKey& parent, std::u16string_view name,
                                   const Por::SharedUnit& context,
                                   const ItemConsumer& consumer) override;
  Common::Error DeliverItemsByType(std::string_view itemType, const Por::SharedUnit& context,
                                   const ItemConsumer& consumer) override;
  Common::Error ResolveItems(const std::vector<std::u16string>& names, const ShowAsked& shown,
                             std::u16string_view protocol, const Por::SharedUnit& context,
                             const ItemConsumer& consumer) override;
  Common::Error ResolveEveryItem(std::u16string_view name, const Common::ShownValue& shown,
                                 std::u16string_view protocol, const Por::SharedUnit& context,
                                 const ItemConsumer& consumer) override;
  Common::Error ResolvePaths(std::span<const Common::TypedText> paths, const ShowAsked& shown,
                             std::u16string_view protocol, const Por::SharedUnit& context,
                             const ItemConsumer& consumer,
                             std::vector<std::size_t>& unresolved) override;

private:
  Gtob::Gxt::TranslatingItemProvider GetProvider() const;
  /// Only searches need the root and the types, so only they pay for reading them, and only once.
  const Gtob::Backup::SourceResolver& GetResolver();

  const Common::Guid BrowsingSession;
  const PostOfficeSource GetPostOffice;
  std::optional<Gtob::Backup::SourceResolver> Resolver;
};

}  // namespace Host
