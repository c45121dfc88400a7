#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "commands/content/slice_drive_items.h"
#include "framework/host_api/item_provider.h"
#include "framework/host_api/view_factory.h"
#include "machine_lookups/space_names.h"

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

  /// The name of a space with a volume: "<disk>-<n>", where `place` is its place among the
  /// volumes of the disk, from 1.
  virtual std::u16string NameVolume(const DiskManagement::Space& space, std::uint64_t diskNumber,
                                    std::uint32_t place) const = 0;
};

/// By the numbers of the operating system.
class OssVolumeNumbering final : public VolumeNumbering {
public:
  std::u16string NameVolume(const DiskManagement::Space& space, std::uint64_t diskNumber,
                            std::uint32_t place) const override;
};

/// By the places of the volumes on their disk, free spaces not counted, as the commands count
/// them with --oss_numbers=false.
class SequentialVolumeNumbering final : public VolumeNumbering {
public:
  std::u16string NameVolume(const DiskManagement::Space& space, std::uint64_t diskNumber,
                            std::uint32_t place) const override;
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

/// A row for each disk and, after each, one for every space of its group; then the spaces of the
/// dynamic groups, "Dyn<n>" or "Unallocated-Dyn<k>" by their places in the order in which they
/// come. Each row has the name by which the commands take it back (space_names.h); a free space
/// of a basic disk is "Unallocated-<disk>-<k>".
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
  DynamicSpaceNames DynamicNames;
  std::vector<Gtob::Gxt::ItemKey> BrowsedContainers;
};

}  // namespace CommandLine
