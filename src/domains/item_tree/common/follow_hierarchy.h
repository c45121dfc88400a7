#pragma once

#include "domains/item_tree/common/hierarchy.h"

namespace Gtob::Gxt {

/// Walks down from `start`, depth first, and lets the router decide about each item that it meets,
/// `start` included. All children of an item are routed before any of them is entered. Calls of
/// the router never overlap.
///
/// When the children of an item cannot be read, the rest is still walked, and the first such
/// failure is the result. A start item that does not exist, and a cycle, end the walk at once with
/// Code::ItemNotResolved; the cause nested in the first names the start, and tells when it is the
/// root that the service gave. A service that contradicts itself (Code::ItemAnswerContradicted:
/// an item of another key, two for one key, a child twice) ends the walk at once with that error.
Async::JobPtr FollowHierarchy(const Hierarchy& hierarchy, const ItemKey& start,
                              const Por::SharedUnit& context, HierarchyRouter router,
                              Async::ActionHandler& handler);

}  // namespace Gtob::Gxt
