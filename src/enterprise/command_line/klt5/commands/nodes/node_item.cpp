#include "enterprise/command_line/klt5/commands/nodes/node_item.h"

#include "core/common/format.h"
#include "enterprise/command_line/klt5/commands/nodes/node_error_codes.h"
#include "enterprise/command_line/klt5/commands/nodes/nodes_options.h"
#include "enterprise/command_support/utils/error_codes.h"
#include "enterprise/managers/gtob/gxt/items/error_codes.h"
#include "messages/node_commands.h"
#include "messages/report_reads.h"

namespace CommandLine {

using Gtob::Gxt::ItemKey;
using namespace GctCatalogItemProvider;

namespace {

/// The item of the full key `asked`, which the service must answer with that key: an item of
/// another in its place would be read, and shown, as the one asked. `named` writes a key as the
/// user knows it.
template <typename Named>
ItemKey ResolveAskedKey(const ItemKey& asked, const Por::SharedUnit& context,
                        ItemProvider& provider, const Named& named) {
  ItemKey key = ResolveNodeKey(asked, context, provider);
  if (!key.GetLocalID().empty() && !(key == asked))
    throw Common::Error(
        Code::AnswerContradicted,
        Common::Format(Msg::RowOfAnotherKey, Msg::ItemWord, Msg::IdWord, named(asked), named(key)));
  return key;
}

NodeItem MakeNodeItem(ItemKey key, const ItemKey& start, const Por::SharedUnit& context,
                      ItemProvider& provider) {
  if (!start.GetLocalID().empty())
    key = ResolveAskedKey(start, context, provider, NodeIdText);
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
  (void)ResolveAskedKey(key, context, provider,
                        [](const ItemKey& vaultKey) { return vaultKey.GetLocalID(); });
  return MakeNodeItem(std::move(key), start, context, provider);
}

}  // namespace CommandLine
