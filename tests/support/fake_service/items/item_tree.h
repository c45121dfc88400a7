#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "domains/item_tree/items/item.h"
#include "tests/support/fake_service/items/item_query.h"
#include "tests/support/fake_service/views/data_model.h"

namespace Fake {

/// Makes a fake service serve a tree of items. standard_items.h fills it with vaults and files.
///
///     ItemTree tree(model);
///     const auto disks = tree.Add(tree.GetRoot(), {u"disks", "mms::disk::disks_root"}, u"Disks");
///     tree.Add(disks, {u"1", "mms::disk::disk"}, u"Disk 1", Composite{{"DiskNumber", 1u}});
///
/// The types and their parent types follow from the items. Tags do not tell keys apart, and all
/// projections show the same tree. An unknown key has no item and no children. Dynamic views hear
/// of no changes. Safe on any thread; copies share one tree, and the model keeps one of its own.
class ItemTree {
public:
  using Key = Gtob::Gxt::ItemKey;
  /// Gets the context of a query, and refuses the query by throwing a Common::Error.
  using Guard = std::function<void(const Por::Unit& context)>;
  /// Whether a query of that context shows the child.
  using Filter = std::function<bool(const Gtob::Gxt::Item& child, const Por::Unit& context)>;
  /// The key that a query's key stands for, as where one item has many names; none for itself.
  using Alias = std::function<std::optional<Key>(const Key& asked)>;

  explicit ItemTree(DataModel& model, std::string_view rootType = "mms::root");

  /// What the virtual root stands for.
  Key GetRoot() const;

  /// Appends a child, and returns its key. An item that is there already only gains the parent, so
  /// this also makes cycles. The parent need not be there.
  Key Add(const Key& parent, Gtob::Gxt::Item item);
  /// `name` is both the path element and the displayed name.
  Key Add(const Key& parent, Key key, std::u16string_view name,
          Por::Unit attributes = Por::Composite());
  /// Appends an error item.
  Key AddError(const Key& parent, const Common::Error& error);
  void Remove(const Key& key);
  /// Gives the item another displayed name where it is, as a service that names its items its own
  /// way does.
  void Rename(const Key& key, std::u16string_view displayedName);

  /// Declares the type, also without items. See resolution_properties.h for the extensions.
  void SetExtensions(std::string_view type, Por::Unit extensions);

  // Each replaces the one before. The functions run under the tree's lock, and must not call it.

  /// For the queries of the item and of its children.
  void SetGuard(const Key& key, Guard guard);
  /// A guard that always throws the error.
  void Refuse(const Key& key, const Common::Error& error);
  void SetFilter(const Key& parent, Filter filter);
  /// Its children are shown to a query of any one path element, as by a service that does not
  /// keep to the name asked.
  void IgnorePathElements(const Key& parent);
  /// A query of a key that the tree has no item for is answered as one of the key that `alias`
  /// gives for it.
  void SetAlias(Alias alias);

  /// Those that have come, refused ones too, oldest first.
  std::vector<ItemQuery> GetQueries() const;

private:
  struct State;

  std::shared_ptr<State> Shared;
};

/// The row as which a service sends an item in a view.
Por::Unit ItemToRow(const Gtob::Gxt::Item& item);

}  // namespace Fake
