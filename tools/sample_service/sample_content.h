#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/fake_service/disks/disk_layout.h"
#include "tests/support/fake_service/items/item_tree.h"

namespace Sample {

/// The disks of the machine, and of its disk backups.
Fake::DiskLayout MakeDisks();

/// Whether the disks hold the secure zone.
bool HasZone(const Fake::DiskLayout& disks);
/// The folders whose files a backup of the disks holds: those of the root volume, if it is there.
std::vector<std::u16string> FoldersOn(const Fake::DiskLayout& disks);

/// Puts into the backup the folders, and those of a few made-up files that lie in them, each
/// changed a few hours before `time`. A folder shows the size of the files below it, and the time
/// of the latest.
void AddBackedUpFiles(Fake::ItemTree& tree, const std::u16string& backupUri,
                      const std::vector<std::u16string>& folders, std::int64_t time);
/// Whether a backup of the folders holds the file or folder at the path, as AddBackedUpFiles
/// shows it.
bool HoldsPath(const std::vector<std::u16string>& folders, std::u16string_view path);

/// The paths of the files that AddBackedUpFiles puts into a backup of the folders.
std::vector<std::u16string> ListBackedUpFiles(const std::vector<std::u16string>& folders);

}  // namespace Sample
