#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "enterprise/command_line/klt5/commands/content/slice_drive_items.h"
#include "enterprise/command_support/host_api/item_provider.h"
#include "enterprise/command_support/host_api/view_factory.h"

// The tables of a disk backup's disks, and of its disks with their spaces and dynamic volumes. They
// read the items below the backup's "dms:disk_host": each "dms:disk" holds a DiskGroup, each
// "dms:dynamic_volume" a Space, and "dms:dynamic_volumes" holds dynamic volumes. Items of other
// types are passed over. A record that cannot be read fails the printing.

namespace CommandLine {

/// How the volumes of basic disks are numbered, for the whole of one run.
class VolumeNumbering {
public:
  VolumeNumbering() = default;
  VolumeNumbering(const VolumeNumbering&) = delete;
  VolumeNumbering& operator=(const VolumeNumbering&) = delete;
  virtual ~VolumeNumbering() = default;

  virtual std::unique_ptr<DmSpaceItem> CreateVolumeItem(const DiskManagement::Space& space,
                                                        const DiskManagement::Disk& disk) = 0;
};

/// By the numbers of the operating system.
class OssVolumeNumbering final : public VolumeNumbering {
public:
  std::unique_ptr<DmSpaceItem> CreateVolumeItem(const DiskManagement::Space& space,
                                                const DiskManagement::Disk& disk) override;
};

/// 1, 2, ... for every space, unallocated ones too, across disks and backups.
class SequentialVolumeNumbering final : public VolumeNumbering {
public:
  std::unique_ptr<DmSpaceItem> CreateVolumeItem(const DiskManagement::Space& space,
                                                const DiskManagement::Disk& disk) override;

private:
  std::uint32_t Counter = 0;
};

/// One row for each disk: number, type, size, model and interface.
class DiskOnlyContentPrinter {
public:
  explicit DiskOnlyContentPrinter(ViewFactory& views);

  /// Always false.
  bool Consume(const Gtob::Gxt::Item& item);

private:
  const std::unique_ptr<TablePrinter> Table;
};

/// A row for each disk and, after each, one for every space of its group; then the dynamic
/// volumes, "Dyn1", "Dyn2", ... in the order in which they come, in all backups that it prints.
/// It browses each container of dynamic volumes once: meeting one again, as in a container that
/// holds itself, fails with Code::CannotGetBackupContent, and so does a container that cannot be
/// browsed, with the cause nested.
class DiskAndVolumeContentPrinter {
public:
  /// The items and the numbering must outlive it.
  DiskAndVolumeContentPrinter(ItemProvider& items, Por::SharedUnit context,
                              VolumeNumbering& numbering, ViewFactory& views);

  /// Always false.
  bool Consume(const Gtob::Gxt::Item& item);

private:
  void PrintRow(const DriveItem& item);
  void PrintDisks(const Gtob::Gxt::Item& item);
  void BrowseDynamicVolumes(const Gtob::Gxt::ItemKey& container);

  ItemProvider& Items;
  const Por::SharedUnit Context;
  VolumeNumbering& Numbering;
  const std::unique_ptr<TablePrinter> Table;
  std::uint32_t DynamicVolumeCounter = 0;
  std::vector<Gtob::Gxt::ItemKey> BrowsedContainers;
};

}  // namespace CommandLine
