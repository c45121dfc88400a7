#pragma once

#include "base/common/error.h"
#include "framework/host_api/item_provider.h"
#include "framework/host_api/view_factory.h"
#include "machine_lookups/disk_print_settings.h"
#include "machine_lookups/space_names.h"

namespace CommandLine {

/// Prints the disks of a machine's or a virtual machine's disk tree as they are delivered, each
/// followed by its volumes and free spaces, and the dynamic volumes after the line "Dynamic
/// volumes:", each row under the name by which the commands take it back (space_names.h): a
/// basic volume "<disk>-<n>", by the operating system's number or by its place on the disk, a free
/// space "Unallocated-<disk>-<k>", and the spaces of the dynamic groups "Dyn<n>" and
/// "Unallocated-Dyn<k>" by their places. Items of other types are passed over.
///
///     DiskConsumer disks(items, *table, *output, settings);
///     items.BrowseChildren(disksNode, context, disks.AsConsumer()).ThrowIfFailed();
///     disks.GetFailure().ThrowIfFailed();
///
/// When the volumes of a disk cannot be browsed, it stops the walk and keeps that failure. What
/// the printing of a row throws passes out.
class DiskConsumer {
public:
  DiskConsumer(ItemProvider& items, TablePrinter& table, TextView& output,
               DiskPrintSettings settings);

  /// True stops the walk.
  bool Consume(Gtob::Gxt::Item item);
  ItemProvider::ItemConsumer AsConsumer() {
    return [this](Gtob::Gxt::Item item) { return Consume(std::move(item)); };
  }

  const Common::Error& GetFailure() const { return Failure; }

private:
  ItemProvider& Items;
  TablePrinter& Table;
  TextView& Output;
  const DiskPrintSettings Settings;
  /// The dynamic groups are counted over all of them, as the commands count them.
  DynamicSpaceNames DynamicNames;
  Common::Error Failure;
};

}  // namespace CommandLine
