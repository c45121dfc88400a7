#include "tools/sample_service/sample_content.h"

#include <algorithm>
#include <map>

#include "domains/data_management/item_keys.h"
#include "tests/support/fake_service/disks/slice_disks.h"
#include "tests/support/fake_service/items/standard_items.h"

namespace Sample {
namespace {

constexpr std::int64_t Hour = 60 * 60;
constexpr std::u16string_view TopFolder = u"/";
constexpr std::u16string_view RootLabel = u"root";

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

/// The folder that holds the path; empty for one that no folder holds.
std::u16string ParentOf(const std::u16string& path) {
  const std::size_t end = path.rfind(u'/');
  return end == std::u16string::npos ? std::u16string() : path.substr(0, end);
}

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
               .Label = std::u16string(RootLabel),
               .Size = 40 * GiB,
               .DevicePath = u"/dev/sda2"});
  disks.AddDisk(2, 128 * GiB, {.Interface = u"SATA"})
      .Volume(
          {.FileSystem = u"FS_EXT4", .Label = u"srv", .Size = 96 * GiB, .DevicePath = u"/dev/sdb1"})
      .Zone(8 * GiB);
  // Two dynamic groups, with free space between their volumes: their names count it.
  disks.AddDynamicGroup({3, 4}).Volume(
      {.FileSystem = u"FS_EXT4", .Label = u"data", .DevicePath = u"/dev/md0"},
      {{3, 40 * MiB}, {4, 40 * MiB}});
  disks.AddDynamicGroup({5})
      .Volume({.FileSystem = u"FS_EXT4", .Label = u"logs", .DevicePath = u"/dev/md1"},
              {{5, 30 * MiB}})
      .Volume({.FileSystem = u"FS_XFS", .Label = u"cache", .DevicePath = u"/dev/md2"},
              {{5, 20 * MiB}});
  return disks;
}

bool HasZone(const Fake::DiskLayout& disks) {
  for (const auto& group : disks.Build().Groups) {
    for (const auto& space : group->Spaces) {
      if (space->SpaceVolume && space->DisplayName == Fake::DiskLayout::ZoneLabel)
        return true;
    }
  }
  return false;
}

std::vector<std::u16string> FoldersOn(const Fake::DiskLayout& disks) {
  for (const auto& group : disks.Build().Groups) {
    for (const auto& space : group->Spaces) {
      if (space->SpaceVolume && space->DisplayName == RootLabel)
        return {u"/etc", u"/home", u"/var"};
    }
  }
  return {};
}

void AddBackedUpFiles(Fake::ItemTree& tree, const std::u16string& backupUri,
                      const std::vector<std::u16string>& folders, std::int64_t time) {
  struct Summary {
    std::uint64_t Size = 0;
    std::int64_t Time = 0;
  };
  // By path, so that a folder comes before those inside it.
  std::map<std::u16string, Summary> summaries{{std::u16string(TopFolder), {}}};
  for (const std::u16string& folder : folders) {
    for (std::u16string path = folder; path.size() > 1; path = ParentOf(path))
      summaries.try_emplace(path);
  }
  const auto isBackedUp = [&](std::u16string_view path) {
    return std::ranges::any_of(folders, [&](const auto& folder) { return IsIn(path, folder); });
  };
  // The folders inside those backed up that hold a file, down to the file's own.
  for (const auto& file : Files) {
    if (!isBackedUp(file.Path))
      continue;
    for (std::u16string path = ParentOf(std::u16string(file.Path)); path.size() > 1;
         path = ParentOf(path))
      summaries.try_emplace(path);
  }
  for (const auto& [path, size, hoursBefore] : Files) {
    if (!isBackedUp(path))
      continue;
    for (auto& [folder, summary] : summaries) {
      if (folder == TopFolder || IsIn(path, folder)) {
        summary.Size += size;
        summary.Time = std::max(summary.Time, time - hoursBefore * Hour);
      }
    }
  }

  const Fake::ItemTree::Key backup = DMS::MakeSliceItemKey(backupUri);
  for (const auto& [folder, summary] : summaries)
    Fake::AddSliceFolder(tree, backup, folder, summary.Size, summary.Time);
  Fake::AddSliceTopFolder(tree, backup);
  for (const auto& [path, size, hoursBefore] : Files) {
    for (const std::u16string& folder : folders) {
      if (IsIn(path, folder))
        Fake::AddSliceFile(tree, backup, path, size, time - hoursBefore * Hour);
    }
  }
}

bool HoldsPath(const std::vector<std::u16string>& folders, std::u16string_view path) {
  if (path == TopFolder)
    return true;
  for (const std::u16string& folder : folders) {
    if (path == folder || IsIn(folder, path))
      return true;
    if (!IsIn(path, folder))
      continue;
    for (const auto& file : Files) {
      if (file.Path == path || IsIn(file.Path, path))
        return true;
    }
  }
  return false;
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
