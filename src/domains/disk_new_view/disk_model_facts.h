#pragma once

#include "domains/disk_new_view/model_layout.h"
#include "types/disk.h"

// The facts of a machine's record, as a model's machine holds them (model_layout.h): what the
// model reads of each view that it holds, and what a listing reads of the records that the item
// services give (a disk's group, a dynamic volume), which are no view. Reading them holds no rule
// of a view: the model holds its view before, and a listing's machine holds none.

namespace DiskManagement {

/// The facts of the machine, passing over the empty handles that a record may hold: its disks,
/// its groups with their spaces, each in its order, and where its systems boot from. Read only by
/// those that make a machine of them (FactsKey).
MachineFacts FactsOf(FactsKey key, const Computer& machine);

}  // namespace DiskManagement
