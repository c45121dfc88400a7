#pragma once

#include "domains/catalog/catalog_kinds.h"
#include "framework/host_api/item_provider.h"
#include "framework/host_api/remote_access.h"

// The nodes of a target's catalog that the node commands start from. Each is resolved against the
// target before it is used: a node that the target cannot read is a failure at once.

namespace CommandLine {

/// One node, and how its children are asked for. The provider must outlive it.
class NodeItem {
public:
  NodeItem(Gtob::Gxt::ItemKey key, Por::SharedUnit context, ItemProvider& provider)
    : Key(std::move(key)), Context(std::move(context)), Provider(provider) {}

  const Gtob::Gxt::ItemKey& GetKey() const { return Key; }
  /// Throws the provider's failure.
  void ReportChildren(const Gtob::Gxt::ItemConsumer& consumer) const;

private:
  Gtob::Gxt::ItemKey Key;
  Por::SharedUnit Context;
  ItemProvider& Provider;
};

/// The management server's catalog on a centralized target, else the machine's.
GctCatalogItemProvider::CatalogKinds GetCatalogKinds(const RemoteAccess& target);

/// The key of the first item that the target reports for `key`; an empty key for none. An item
/// that the target cannot read is Code::NodeNeedsCredentials, with the service's error nested.
Gtob::Gxt::ItemKey ResolveNodeKey(const Gtob::Gxt::ItemKey& key, const Por::SharedUnit& context,
                                  ItemProvider& provider);

// Each of these opens `start` in place of the node it names, when `start` has a local id; the node
// that it names is resolved all the same.

/// The root of the target's whole tree.
NodeItem CreateVirtualRootNodeItem(const Gtob::Gxt::ItemKey& start, const Por::SharedUnit& context,
                                   RemoteAccess& target);
/// The root of its catalog. Only a management server is asked for it.
NodeItem CreateCatalogRootNodeItem(const Gtob::Gxt::ItemKey& start, const Por::SharedUnit& context,
                                   RemoteAccess& target);
/// The vault of that id in its catalog, with the key as it is made here.
NodeItem CreateNodeItemById(const std::u16string& vault, const Gtob::Gxt::ItemKey& start,
                            const Por::SharedUnit& context, RemoteAccess& target);

}  // namespace CommandLine
