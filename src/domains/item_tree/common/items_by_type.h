#pragma once

#include <string_view>

#include "domains/item_tree/common/hierarchy.h"

namespace Gtob::Gxt {

/// Hands every item of the type to the consumer, until that answers true. Of the tree it enters
/// only the items whose types can have such an item below them; see FollowHierarchy for the order
/// and for failures. Throws Code::ItemTypeNotFound for a type that the hierarchy does not know.
Async::JobPtr FindItemsByType(const Hierarchy& hierarchy, std::string_view type,
                              const Por::SharedUnit& context, ItemConsumer consumer,
                              Async::ActionHandler& handler);

/// The same, and waits for the end. The consumer still runs on a worker thread.
[[nodiscard]] Common::Error FindItemsByTypeSync(const Hierarchy& hierarchy, std::string_view type,
                                                const Por::SharedUnit& context,
                                                const ItemConsumer& consumer);

}  // namespace Gtob::Gxt
