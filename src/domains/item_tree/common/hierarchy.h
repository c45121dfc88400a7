#pragma once

#include <map>
#include <string>
#include <string_view>

#include "domains/item_tree/common/translating_item_provider.h"

namespace Gtob::Gxt {

/// One browsing session of a service's tree: its root, its item types, and the way to its items.
/// It never changes, and must outlive the jobs that work on it.
class Hierarchy {
public:
  using TypeMap = std::map<std::string, ItemType, std::less<>>;

  Hierarchy(ItemKey rootKey, TypeMap types, TranslatingItemProvider provider)
    : RootKey(std::move(rootKey)), Types(std::move(types)), Provider(std::move(provider)) {}

  /// As the service gave it, with its tags.
  const ItemKey& GetRootKey() const { return RootKey; }

  /// Null when there is no type of exactly that name.
  const ItemType* FindType(std::string_view id) const;
  /// In the order of their names, until the consumer answers true.
  void ForEachItemType(const ItemTypeConsumer& consumer) const;

  const TranslatingItemProvider& GetProvider() const { return Provider; }

private:
  const ItemKey RootKey;
  const TypeMap Types;
  const TranslatingItemProvider Provider;
};

/// Reads the root, which is the last item of `rootView`, and the item types, and waits for both.
/// The office must outlive the hierarchy. Throws Common::Error, also when the root is an error
/// item.
Hierarchy CreateHierarchy(const Dml::ViewSpec& rootView, const Common::Guid& browsingSession,
                          Dml::PostOffice& office);

}  // namespace Gtob::Gxt
