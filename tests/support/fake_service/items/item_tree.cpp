#include "tests/support/fake_service/items/item_tree.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "base/common/text_conversion.h"
#include "definitions/types/item_key/item_key_unit.h"
#include "domains/data_management/item_keys.h"

namespace Fake {

using namespace Gtob::Gxt;

namespace {

struct Node {
  /// None for a parent that was only named, and after a removal.
  std::optional<Item> Content;
  std::vector<const Node*> Children;
  ItemTree::Guard Guard;
  ItemTree::Filter Filter;
  bool IgnoresPathElements = false;
};

struct Type {
  std::set<std::u16string> Parents;
  Por::Unit Extensions = Por::Composite();
};

}  // namespace

Por::Unit ItemToRow(const Item& item) {
  Por::Unit row = Por::Composite{{"ID", ItemKeyToUnit(item.ID)},
                                 {"PathElement", item.PathElement},
                                 {"DisplayedName", item.DisplayedName},
                                 {"Parents", ItemKeyListToUnit(item.Parents)}};
  if (item.Attributes)
    row.AddProperty("Attributes", *item.Attributes);
  return std::move(row).AddTrait(Por::TraitName::Is, u"Gtob::Gxt::Item");
}

namespace {

Por::Unit ToRow(std::string_view id, const Type& type) {
  return Por::Unit(
             Por::Composite{{"ID", Common::Utf8ToUtf16(id)},
                            {"ParentTypes", Por::Array(type.Parents.begin(), type.Parents.end())},
                            {"Extensions", type.Extensions}})
      .AddTrait(Por::TraitName::Is, u"Gtob::Gxt::ItemType");
}

bool IsShown(const Node& parent, const Item& child, const ItemQuery& query) {
  return (!query.PathElement || parent.IgnoresPathElements ||
          *query.PathElement == child.PathElement) &&
         (!parent.Filter || parent.Filter(child, query.Context));
}

}  // namespace

struct ItemTree::State {
  explicit State(Key root) : Root(std::move(root)) {}

  Node& At(const Key& key) {
    const Key& real = key.GetItemType() == VirtualRootKey().GetItemType() ? Root : key;
    return Nodes[{real.GetItemType(), real.GetLocalID()}];
  }

  Por::Array Answer(const ItemQuery& query) {
    const std::lock_guard lock(Mutex);
    Queries.push_back(query);
    Por::Array rows;
    if (query.Wants == ItemQuery::Kind::Types) {
      for (const auto& [id, type] : Types)
        rows.push_back(ToRow(id, type));
    }
    for (const Key& key : query.Keys)
      AppendRows(Named(key), query, rows);
    return rows;
  }

  /// The node of the key, or of the key that it is another name of.
  Node& Named(const Key& key) {
    Node& node = At(key);
    if (node.Content || !Alias)
      return node;
    const std::optional<Key> real = Alias(key);
    return real ? At(*real) : node;
  }

  static void AppendRows(const Node& node, const ItemQuery& query, Por::Array& rows) {
    if (node.Guard)
      node.Guard(query.Context);
    if (query.Wants == ItemQuery::Kind::Items) {
      if (node.Content)
        rows.push_back(ItemToRow(*node.Content));
      return;
    }
    for (const Node* child : node.Children) {
      if (child->Content && IsShown(node, *child->Content, query))
        rows.push_back(ItemToRow(*child->Content));
    }
  }

  const Key Root;
  std::mutex Mutex;
  std::map<std::pair<std::string, std::u16string>, Node> Nodes;
  std::map<std::string, Type> Types;
  std::vector<ItemQuery> Queries;
  ItemTree::Alias Alias;
};

ItemTree::ItemTree(DataModel& model, std::string_view rootType)
  : Shared(std::make_shared<State>(Key(u"root", rootType))) {
  Shared->At(GetRoot()).Content = Item{GetRoot(), u"root", u"root"};
  SetExtensions(rootType, Por::Composite());
  model.Answer([state = Shared](const Dml::ViewSpec& view) -> std::optional<DataModel::Script> {
    if (const std::optional<ItemQuery> query = ReadItemQuery(view))
      return DataModel::Script{.Rows = state->Answer(*query)};
    return std::nullopt;
  });
}

ItemKey ItemTree::GetRoot() const {
  return Shared->Root;
}

ItemKey ItemTree::Add(const Key& parent, Item item) {
  const std::lock_guard lock(Shared->Mutex);
  Node& node = Shared->At(item.ID);
  if (!node.Content)
    node.Content = std::move(item);
  if (std::ranges::count(node.Content->Parents, parent) == 0) {
    node.Content->Parents.push_back(parent);
    Shared->At(parent).Children.push_back(&node);
  }
  Shared->Types[node.Content->ID.GetItemType()].Parents.insert(
      Common::Utf8ToUtf16(parent.GetItemType()));
  return node.Content->ID;
}

ItemKey ItemTree::Add(const Key& parent, Key key, std::u16string_view name, Por::Unit attributes) {
  return Add(parent, {.ID = std::move(key),
                      .PathElement = std::u16string(name),
                      .DisplayedName = std::u16string(name),
                      .Attributes = Por::Share(std::move(attributes))});
}

ItemKey ItemTree::AddError(const Key& parent, const Common::Error& error) {
  return Add(parent, {parent.GetLocalID(), DMS::ErrorItemType}, u"",
             Por::Composite{{"ErrorItemInfo", error}});
}

void ItemTree::Remove(const Key& key) {
  const std::lock_guard lock(Shared->Mutex);
  Node& node = Shared->At(key);
  if (const std::optional<Item> item = std::exchange(node.Content, std::nullopt)) {
    for (const Key& parent : item->Parents)
      std::erase(Shared->At(parent).Children, &node);
  }
}

void ItemTree::Rename(const Key& key, std::u16string_view displayedName) {
  const std::lock_guard lock(Shared->Mutex);
  if (std::optional<Item>& item = Shared->At(key).Content)
    item->DisplayedName = displayedName;
}

void ItemTree::SetExtensions(std::string_view type, Por::Unit extensions) {
  const std::lock_guard lock(Shared->Mutex);
  Shared->Types[std::string(type)].Extensions = std::move(extensions);
}

void ItemTree::SetGuard(const Key& key, Guard guard) {
  const std::lock_guard lock(Shared->Mutex);
  Shared->At(key).Guard = std::move(guard);
}

void ItemTree::Refuse(const Key& key, const Common::Error& error) {
  SetGuard(key, [error](const Por::Unit&) { throw error; });
}

void ItemTree::SetFilter(const Key& parent, Filter filter) {
  const std::lock_guard lock(Shared->Mutex);
  Shared->At(parent).Filter = std::move(filter);
}

void ItemTree::IgnorePathElements(const Key& parent) {
  const std::lock_guard lock(Shared->Mutex);
  Shared->At(parent).IgnoresPathElements = true;
}

void ItemTree::SetAlias(Alias alias) {
  const std::lock_guard lock(Shared->Mutex);
  Shared->Alias = std::move(alias);
}

std::vector<ItemQuery> ItemTree::GetQueries() const {
  const std::lock_guard lock(Shared->Mutex);
  return Shared->Queries;
}

}  // namespace Fake
