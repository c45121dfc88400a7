/*
 * Opens one browsing session of a tree: the root is read first, then the item types, through a
 * provider bound to the same session. A failure of either throws before a Hierarchy exists, and a
 * failing root spares the request for the types. Lookups later read the finished map and send
 * nothing.
 */
#include "domains/item_tree/common/hierarchy.h"

#include "base/common/format.h"
#include "base/common/one_answer.h"
#include "domains/item_tree/common/convert.h"
#include "domains/item_tree/common/job_result.h"
#include "domains/item_tree/items/error_codes.h"
#include "domains/item_tree/items/provider_context.h"
#include "messages/item_hierarchy.h"

namespace Gtob::Gxt {

namespace {

Item GetRoot(const Dml::ViewSpec& view, Dml::PostOffice& office) {
  std::vector<Item> roots;
  for (const Por::SharedUnit& object : Dml::ReadWholeView(office, view))
    roots.push_back(Unit2Item(*object));
  // A tree has one root: a service that answers two, even twins, is believed about neither.
  const Common::AnswerErrors errors{
      .Missing =
          [](std::nullptr_t) {
            return Common::Error(Code::RootNotResolved, Msg::RootItemNotResolved);
          },
      .Ambiguous =
          [](std::nullptr_t, const std::vector<Item>& all) {
            return Common::Error(
                Code::ItemAnswerContradicted,
                Common::Format(Msg::SeveralRoots, all.size(), FormatItemKeys(all)));
          }};
  // No key is asked for here, so nullptr stands in its place and both callbacks ignore it.
  Item root = Common::TheOne(std::move(roots), nullptr, errors);
  // A single error item passes the count above; unchecked, its ID would become the key that every
  // walk starts from.
  ThrowIfErrorItem(root);
  return root;
}

Hierarchy::TypeMap ReportTypes(const TranslatingItemProvider& provider) {
  Hierarchy::TypeMap types;
  // Of two types with one ID, the one reported last stays.
  const auto keep = [&](const ItemType& type) { types.insert_or_assign(type.ID, type); };
  // `keep` and `types` are locals that the job refers to, so it has to end before this function
  // returns.
  RunToEnd([&](Async::ActionHandler& handler) {
    return provider.ReportProvidedTypes(keep, handler);
  }).ThrowIfFailed();
  return types;
}

}  // namespace

const ItemType* Hierarchy::FindType(std::string_view id) const {
  const auto found = Types.find(id);
  return found == Types.end() ? nullptr : &found->second;
}

void Hierarchy::ForEachItemType(const ItemTypeConsumer& consumer) const {
  for (const auto& [id, type] : Types) {
    if (consumer(type))
      return;
  }
}

Hierarchy CreateHierarchy(const Dml::ViewSpec& rootView, const Common::Guid& browsingSession,
                          Dml::PostOffice& office) {
  Item root = GetRoot(Query::Patterns::WithBrowsingSession(rootView, browsingSession), office);
  const TranslatingItemProvider provider(browsingSession, office);
  return {std::move(root.ID), ReportTypes(provider), provider};
}

}  // namespace Gtob::Gxt
