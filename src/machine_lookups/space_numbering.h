#pragma once

#include <cstdint>
#include <string>

#include "domains/disk_new_view/model_layout.h"

// The names of the one numbering of a machine's spaces: every name that `list disks` and `list
// content` show in their first column, and by which every command that takes a disk or a volume
// finds it again. Which space has which place is the machine's to say (model_layout.h, which
// states the numbering); these write the names of space_names.h. Listings and lookups ask them;
// none counts for itself, so that a name shown and a name taken cannot part.

namespace CommandLine {

/// The name of the space among those of the disk, as the disk's rows show it: "<disk>-<n>", n its
/// `Number` or, without `byNumber`, its place; "Unallocated-<disk>-<k>" for a free space. Empty
/// when the space has no piece on the disk: no name takes it back there.
std::u16string NameOn(const DiskManagement::ModelSpace& space,
                      const DiskManagement::ModelDisk& disk, bool byNumber);
/// "Dyn<n>" or "Unallocated-Dyn<k>"; empty for a space of no dynamic group.
std::u16string DynamicName(const DiskManagement::ModelSpace& space);
/// The name that the listings show of the space: of a dynamic group's, its dynamic name; of any
/// other, its name on the disk of its first piece. Empty where that disk is not the machine's.
std::u16string NameOf(const DiskManagement::ModelSpace& space, bool byNumber);

}  // namespace CommandLine
