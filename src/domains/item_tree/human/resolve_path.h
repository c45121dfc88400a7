#pragma once

#include "domains/item_tree/human/resolution.h"
#include "domains/item_tree/human/type_description.h"

namespace Gtob::Human {

/// An item that answers to the beginning of a path, with the pattern that has consumed that much.
struct PendingMatch {
  Gxt::ItemKey Key;
  ItemResolvePattern Pattern;
};

/// Follows the rest of the path down from the match. At each level it takes the first child that
/// answers to the next element, and never comes back for another; if none does, it looks below the
/// transparent children, breadth first. `description` must outlive the job.
Async::JobPtr ResolvePath(Resolution& resolution, const TypeDescription& description,
                          PendingMatch start, Async::ActionHandler& handler);

}  // namespace Gtob::Human
