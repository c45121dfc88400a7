#pragma once

#include <memory>
#include <vector>

#include "types/disk.h"

// Whether two records of a view are the same. Most items of an answer are as expected: two
// records whose own fields are equal, and whose records are equal in turn, are taken as the same
// without the fields of either being laid out. A record's == compares a record that it points to
// by where it lies, so that a field of a kind not known here makes two records merely unproven
// equal, and compared field by field.

namespace DiskManagement {

/// Whether the two lists hold the same pieces, in the same order.
bool SamePieces(const std::vector<std::shared_ptr<SubDisk>>& one,
                const std::vector<std::shared_ptr<SubDisk>>& other);

/// Whether the two volumes are the same, their file systems included; two of none are.
bool SameVolume(const std::shared_ptr<Volume>& one, const std::shared_ptr<Volume>& other);

}  // namespace DiskManagement
