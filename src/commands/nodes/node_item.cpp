#include "commands/nodes/node_item.h"

#include "commands/nodes/node_error_codes.h"
#include "domains/item_tree/items/error_codes.h"
#include "messages/node_commands.h"

namespace CommandLine {

using Gtob::Gxt::ItemKey;
using namespace GctCatalogItemProvider;

namespace {

NodeItem MakeNodeItem(ItemKey key, const ItemKey& start, const Por::SharedUnit& context,
                      ItemProvider& provider) {
  if (!start.GetLocalID().empty())
    key = ResolveNodeKey(start, context, provider);
  return NodeItem(std::move(key), context, provider);
}

}  // namespace

void NodeItem::ReportChildren(const Gtob::Gxt::ItemConsumer& consumer) const {
  Provider.BrowseChildren(Key, Context, consumer).ThrowIfFailed();
}

CatalogKinds GetCatalogKinds(const RemoteAccess& target) {
  return target.IsCentralizedTarget() ? GetManagementServerCatalogKinds()
                                      : GetManagedMachineCatalogKinds();
}

ItemKey ResolveNodeKey(const ItemKey& key, const Por::SharedUnit& context, ItemProvider& provider) {
  ItemKey resolved;
  const Common::Error failure = provider.ResolveItem(key, context, [&](Gtob::Gxt::Item item) {
    resolved = std::move(item.ID);
    return true;  // only the first counts
  });
  // The service sends an error in place of an item that it may not show.
  if (failure.GetCode() == Gtob::Gxt::Code::ErrorItem) {
    throw Common::Error(Code::NodeNeedsCredentials, Msg::NodeNeedsCredentials)
        .SetNested(failure.GetNested());
  }
  failure.ThrowIfFailed();
  return resolved;
}

NodeItem CreateVirtualRootNodeItem(const ItemKey& start, const Por::SharedUnit& context,
                                   RemoteAccess& target) {
  ItemProvider& provider = target.GetItemProvider();
  ItemKey root = ResolveNodeKey(Gtob::Gxt::VirtualRootKey(), context, provider);
  return MakeNodeItem(std::move(root), start, context, provider);
}

NodeItem CreateCatalogRootNodeItem(const ItemKey& start, const Por::SharedUnit& context,
                                   RemoteAccess& target) {
  ItemProvider& provider = target.GetItemProvider();
  ItemKey root = MakeViewAllKey(GetCatalogKinds(target));
  if (target.IsCentralizedTarget())
    root = ResolveNodeKey(root, context, provider);
  return MakeNodeItem(std::move(root), start, context, provider);
}

NodeItem CreateNodeItemById(const std::u16string& vault, const ItemKey& start,
                            const Por::SharedUnit& context, RemoteAccess& target) {
  ItemProvider& provider = target.GetItemProvider();
  ItemKey key = MakeVaultKey(GetCatalogKinds(target), vault);
  // Only to learn that the vault is there and may be read.
  (void)ResolveNodeKey(key, context, provider);
  return MakeNodeItem(std::move(key), start, context, provider);
}

}  // namespace CommandLine
