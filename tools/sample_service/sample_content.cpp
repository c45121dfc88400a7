#include "tools/sample_service/sample_content.h"

#include <algorithm>

#include "enterprise/managers/dms/item_keys.h"
#include "tests/support/fake_service/disks/slice_disks.h"
#include "tests/support/fake_service/items/standard_items.h"

namespace Sample {
namespace {

constexpr std::int64_t Hour = 60 * 60;

constexpr struct {
  std::u16string_view Path;
  std::uint64_t Size;
  int HoursBefore;
} Files[] = {
    {u"/etc/fstab", 612, 30},
    {u"/etc/hostname", 11, 30},
    {u"/etc/ssh/sshd_config", 3254, 9},
    {u"/home/alice/.profile", 807, 52},
    {u"/home/alice/documents/budget.ods", 20544, 5},
    {u"/home/alice/documents/report.odt", 48213, 2},
    {u"/var/www/index.html", 2312, 20},
    {u"/var/www/style.css", 918, 20},
};

bool IsIn(std::u16string_view path, std::u16string_view folder) {
  return path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == u'/';
}

}  // namespace

Fake::DiskLayout MakeDisks() {
  using Fake::MiB;
  constexpr std::uint64_t GiB = 1024 * MiB;
  Fake::DiskLayout disks;
  disks.AddDisk(1, 64 * GiB, {.Scheme = u"PS_GPT", .Interface = u"SATA"})
      .Volume({.FileSystem = u"FS_FAT32",
               .Label = u"boot",
               .Size = 512 * MiB,
               .DevicePath = u"/dev/sda1"})
      .Volume({.FileSystem = u"FS_EXT4",
               .Label = u"root",
               .Size = 40 * GiB,
               .DevicePath = u"/dev/sda2"});
  disks.AddDisk(2, 128 * GiB, {.Interface = u"SATA"})
      .Volume(
          {.FileSystem = u"FS_EXT4", .Label = u"srv", .Size = 96 * GiB, .DevicePath = u"/dev/sdb1"})
      .Zone(8 * GiB);
  return disks;
}

void AddBackedUpFiles(Fake::ItemTree& tree, const std::u16string& backupUri,
                      const std::vector<std::u16string>& folders, std::int64_t time) {
  const Fake::ItemTree::Key backup = DMS::MakeSliceItemKey(backupUri);
  Fake::AddSliceTopFolder(tree, backup);
  for (const auto& [path, size, hoursBefore] : Files) {
    for (const std::u16string& folder : folders) {
      if (IsIn(path, folder))
        Fake::AddSliceFile(tree, backup, path, size, time - hoursBefore * Hour);
    }
  }
}

std::vector<std::u16string> ListBackedUpFiles(const std::vector<std::u16string>& folders) {
  std::vector<std::u16string> paths;
  for (const auto& file : Files) {
    if (std::ranges::any_of(folders, [&](const auto& folder) { return IsIn(file.Path, folder); }))
      paths.emplace_back(file.Path);
  }
  return paths;
}

}  // namespace Sample
