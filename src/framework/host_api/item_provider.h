#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/common/error.h"
#include "base/common/shown_value.h"
#include "domains/item_tree/items/item.h"

namespace CommandLine {

/// Reads the tree of items that a service keeps: vaults, archives, backups, disks, files.
///
/// Each call hands every item that it finds to the consumer, in order and however many there are,
/// until the consumer answers true. Finding nothing is success. The consumer runs on the calling
/// thread and may browse again; what it throws leaves the call unchanged. Every other failure is
/// returned, also an error that the service sends in place of an item, and an item whose attributes
/// name another item than its key (see DMS::RequireOwnName); what came before it has been
/// delivered. An object that does not read as an item is traced and passed over.
///
/// `context` is a composite of settings for the service, such as the logon for a network share or
/// an archive's password (see RequestOptions). It may be null. The browsing session is added to it.
class ItemProvider {
public:
  using ItemKey = Gtob::Gxt::ItemKey;
  using ItemConsumer = Gtob::Gxt::ItemConsumer;
  /// What the line shows of the name or path at `index` of those asked: what the search for it
  /// quotes, in the description of its work and in its refusals. It is asked once for each.
  using ShowAsked = std::function<Common::ShownValue(std::size_t index)>;

  /// The item of that key. VirtualRootKey() stands for the root of the tree. Every other item
  /// given is held to the key: one of another type or local id fails the call with
  /// Gtob::Gxt::Code::ItemAnswerContradicted, naming both, and is not delivered. So is every item
  /// that a search takes from a type that resolves by key.
  [[nodiscard]] virtual Common::Error ResolveItem(const ItemKey& key,
                                                  const Por::SharedUnit& context,
                                                  const ItemConsumer& consumer) = 0;

  [[nodiscard]] virtual Common::Error BrowseChildren(const ItemKey& parent,
                                                     const Por::SharedUnit& context,
                                                     const ItemConsumer& consumer) = 0;

  /// The same, each child while the rest of the reply is still arriving, so that a folder of any
  /// size is never held whole. Here the consumer must not use the provider.
  [[nodiscard]] virtual Common::Error ReadChildren(const ItemKey& parent,
                                                   const Por::SharedUnit& context,
                                                   const ItemConsumer& consumer) = 0;

  /// The children whose path element is `name`, such as the archives of that name in a vault.
  [[nodiscard]] virtual Common::Error FindChildrenByName(const ItemKey& parent,
                                                         std::u16string_view name,
                                                         const Por::SharedUnit& context,
                                                         const ItemConsumer& consumer) = 0;

  /// Every item of the type, wherever it is. A type that the service does not know is a failure.
  [[nodiscard]] virtual Common::Error DeliverItemsByType(std::string_view itemType,
                                                         const Por::SharedUnit& context,
                                                         const ItemConsumer& consumer) = 0;

  /// For each name or path that the user typed, the first item that answers to it. `protocol` is
  /// the word for the kind of item, such as "vm" or "file". The consumer's answer is ignored, and
  /// a name that finds nothing is passed over.
  [[nodiscard]] virtual Common::Error ResolveItems(const std::vector<std::u16string>& names,
                                                   const ShowAsked& shown,
                                                   std::u16string_view protocol,
                                                   const Por::SharedUnit& context,
                                                   const ItemConsumer& consumer) = 0;

  /// Every item that answers to the name, where ResolveItems takes the first: for telling whether
  /// the name is that of one item. An item that the tree shows in two places comes twice. The
  /// search quotes the name as `shown`.
  [[nodiscard]] virtual Common::Error ResolveEveryItem(std::u16string_view name,
                                                       const Common::ShownValue& shown,
                                                       std::u16string_view protocol,
                                                       const Por::SharedUnit& context,
                                                       const ItemConsumer& consumer) = 0;

  /// The same as ResolveItems, and the places among `paths` of those that found nothing are
  /// appended to `unresolved`, in their order. The paths are as typed, which the request carries.
  [[nodiscard]] virtual Common::Error ResolvePaths(std::span<const Common::TypedText> paths,
                                                   const ShowAsked& shown,
                                                   std::u16string_view protocol,
                                                   const Por::SharedUnit& context,
                                                   const ItemConsumer& consumer,
                                                   std::vector<std::size_t>& unresolved) = 0;

protected:
  ~ItemProvider() = default;
};

}  // namespace CommandLine
