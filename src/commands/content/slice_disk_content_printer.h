#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "commands/content/slice_drive_items.h"
#include "domains/disk_new_view/model_layout.h"
#include "framework/host_api/item_provider.h"
#include "framework/host_api/view_factory.h"

// The tables of a disk backup's disks, and of its disks with their spaces and dynamic volumes. They
// read the items below the backup's "dms:disk_host": each "dms:disk" holds a DiskGroup, each
// "dms:dynamic_volume" a Space, and "dms:dynamic_volumes" holds dynamic volumes. Items of other
// types are passed over. A record that cannot be read fails the printing.

namespace CommandLine {

/// How the volumes of basic disks are named, for the whole of one run: by the operating system's
/// numbers or by their places, as the one numbering (space_numbering.h) gives them.
class VolumeNumbering {
public:
  VolumeNumbering() = default;
  VolumeNumbering(const VolumeNumbering&) = delete;
  VolumeNumbering& operator=(const VolumeNumbering&) = delete;
  virtual ~VolumeNumbering() = default;

  /// The name of a space with a volume on the disk: "<disk>-<n>"; empty when it has no piece on
  /// the disk.
  virtual std::u16string NameVolume(const DiskManagement::ModelSpace& space,
                                    const DiskManagement::ModelDisk& disk) const = 0;
};

/// By the numbers of the operating system.
class OssVolumeNumbering final : public VolumeNumbering {
public:
  std::u16string NameVolume(const DiskManagement::ModelSpace& space,
                            const DiskManagement::ModelDisk& disk) const override;
};

/// By the places of the volumes on their disk, by where they start, free spaces not counted, as
/// the commands count them with --oss_numbers=false.
class SequentialVolumeNumbering final : public VolumeNumbering {
public:
  std::u16string NameVolume(const DiskManagement::ModelSpace& space,
                            const DiskManagement::ModelDisk& disk) const override;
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
/// come. Each row has the name by which the commands take the space back from the backup's
/// disks: what the items carry is made a machine of the model's own types (model_layout.h), each
/// disk's record a basic group and the dynamic volumes one dynamic group, and the one numbering
/// of that machine names them (space_numbering.h), over all the disks and spaces of the backup, so
/// nothing is printed before Finish. A free space of a basic disk is "Unallocated-<disk>-<k>"; a
/// space that lies on none of its group's disks shows no name.
/// It browses each container of dynamic volumes once: meeting one again, as in a container that
/// holds itself, fails with Code::CannotGetBackupContent, and so does a container that cannot be
/// browsed, with the cause nested.
class DiskAndVolumeContentPrinter {
public:
  /// The items and the numbering must outlive it.
  DiskAndVolumeContentPrinter(ItemProvider& items, Por::SharedUnit context,
                              VolumeNumbering& numbering, ViewFactory& views);
  ~DiskAndVolumeContentPrinter();

  /// Always false.
  bool Consume(const Gtob::Gxt::Item& item);
  /// Prints the rows of the backup whose items were consumed, and starts afresh for the next.
  void Finish();

private:
  struct Row;

  void PrintRow(const DriveItem& item);
  void BrowseDynamicVolumes(const Gtob::Gxt::ItemKey& container);

  ItemProvider& Items;
  const Por::SharedUnit Context;
  VolumeNumbering& Numbering;
  const std::unique_ptr<TablePrinter> Table;
  /// The backup's disks as their items came, as the facts of a machine: each disk's group, and
  /// the group of the dynamic spaces, once one has come.
  DiskManagement::MachineFacts Backup;
  std::optional<std::size_t> DynamicGroup;
  std::vector<Row> Rows;
  std::vector<Gtob::Gxt::ItemKey> BrowsedContainers;
};

}  // namespace CommandLine
