#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/fake_service/disks/disk_layout.h"
#include "tests/support/fake_service/items/item_tree.h"

namespace Sample {

/// The disks of the machine, and of its disk backups.
Fake::DiskLayout MakeDisks();

/// Puts into the backup those of a few made-up files that lie in the folders, each changed a few
/// hours before `time`.
void AddBackedUpFiles(Fake::ItemTree& tree, const std::u16string& backupUri,
                      const std::vector<std::u16string>& folders, std::int64_t time);

/// The paths of the files that AddBackedUpFiles puts into a backup of the folders.
std::vector<std::u16string> ListBackedUpFiles(const std::vector<std::u16string>& folders);

}  // namespace Sample
