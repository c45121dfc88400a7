#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/common/error.h"
#include "domains/disk_new_view/model_layout.h"
#include "framework/host_api/item_provider.h"
#include "framework/host_api/view_factory.h"
#include "machine_lookups/disk_print_settings.h"

namespace CommandLine {

/// Prints the disks of a machine's or a virtual machine's disk tree in the order in which they are
/// delivered, each followed by its volumes and free spaces, and the dynamic volumes after the line
/// "Dynamic volumes:", each row under the name by which the commands take it back. What the tree
/// delivered is made a machine of the model's own types (model_layout.h), each disk item a disk
/// of its own and a group of its spaces, the dynamic volumes' items the spaces of dynamic groups;
/// the one numbering of that machine names them (space_numbering.h): a disk "Disk <disk>"
/// (listed_disk.h), a volume "<disk>-<n>" by the operating system's number or by its place on the
/// disk, a free space "Unallocated-<disk>-<k>", and the spaces of the dynamic groups "Dyn<n>" and
/// "Unallocated-Dyn<k>". Places on a disk go by where the spaces start ("VolumeStart"), not by
/// the order of the items. Items of other types are passed over. A space's start and size count
/// in the sectors in which the commands take them back (ModelSpace::CountSector): a basic disk's
/// spaces in its "SectorSize", the dynamic spaces in that of their root, the largest where
/// several roots tell one; a disk's own size in its own.
///
///     DiskConsumer disks(items, *table, *output, settings);
///     const Common::Error browsed = items.BrowseChildren(disksNode, context, disks.AsConsumer());
///     disks.Print();
///     browsed.ThrowIfFailed();
///     disks.GetFailure().ThrowIfFailed();
///
/// Nothing is printed until the walk has ended, since a place counts every space of its disk.
/// When the volumes of a disk cannot be browsed, it stops the walk and keeps that failure; what
/// came before it is printed. What the printing of a row throws passes out of Print.
class DiskConsumer {
public:
  DiskConsumer(ItemProvider& items, TablePrinter& table, TextView& output,
               DiskPrintSettings settings);
  ~DiskConsumer();

  /// True stops the walk.
  bool Consume(Gtob::Gxt::Item item);
  ItemProvider::ItemConsumer AsConsumer() {
    return [this](Gtob::Gxt::Item item) { return Consume(std::move(item)); };
  }

  /// The rows of all that was consumed, once.
  void Print();

  const Common::Error& GetFailure() const { return Failure; }

private:
  struct Row;

  /// The volumes and free spaces below `parent`, as the spaces of a new group of the scheme that
  /// lists the disk of that index among the facts' disks, or none.
  void ConsumeSpaces(const Gtob::Gxt::ItemKey& parent, std::u16string_view scheme,
                     std::optional<std::size_t> disk);

  ItemProvider& Items;
  TablePrinter& Table;
  TextView& Output;
  const DiskPrintSettings Settings;
  /// What the tree delivered, as the facts of a machine.
  DiskManagement::MachineFacts Facts;
  /// The last ID given to a group or a space, which are numbered together.
  std::uint32_t LastId = 0;
  std::vector<Row> Rows;
  Common::Error Failure;
};

}  // namespace CommandLine
