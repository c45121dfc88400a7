#pragma once

#include "domains/item_tree/items/item.h"
#include "types/backup_plan.h"

namespace Gtob::Backup {

/// A consumer that appends the key of every item, repeats too, to the inclusions of `source`, each
/// with the same `parameters`, which may be null.
Gxt::ItemConsumer MakeInclusionsSourceContainer(Dto::ProtectionSet& source,
                                                Por::SharedUnit parameters);

}  // namespace Gtob::Backup
