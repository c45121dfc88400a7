#pragma once

#include "domains/item_tree/human/resolution.h"
#include "domains/item_tree/human/type_description.h"

namespace Gtob::Human {

/// Looks for the item at which the path starts: among the items of the root types, then among the
/// children of the fixed roots, then below those of either that are transparent. Afterwards it
/// follows the partial matches down, in that order, until one leads to an item.
///
/// Fails with Code::NoResolveRules when the rules name no roots, and else with
/// Code::ItemNotResolved for an empty path. `description` must outlive the job.
Async::JobPtr MakeResolveInitiatingJob(Resolution& resolution, const TypeDescription& description,
                                       Async::ActionHandler& handler);

}  // namespace Gtob::Human
