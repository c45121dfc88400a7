// What a planner reads of a model: its own disks, groups, spaces and pieces, read-only, and each
// way that a caller could write to change one, to reach a record of the view through them, or to
// make a machine or take a view of its own past the keys that only the listings, the model and
// the tests make. As
// it stands, this file reads a fact of each and compiles; compile_doors.py compiles it again once
// for each WAY below and holds the compiler to refusing it, for the reason given.

#include <bit>
#include <cstdint>
#include <optional>

#include "domains/disk_new_view/disk_model.h"
#include "domains/disk_new_view/disk_model_facts.h"
#include "domains/disk_new_view/disk_model_unmodelled.h"
#include "machine_lookups/disk_volume_lookup.h"

namespace {

[[maybe_unused]] std::uint64_t ReadTheFacts(const DiskManagement::DiskModel& model) {
  const DiskManagement::ModelMachine& machine = model.Layout();
  const DiskManagement::ModelDisk disk = machine.Disks().front();
  const DiskManagement::ModelSpace space = machine.Spaces().front();
  std::uint64_t read = disk.Sector() + disk.Number() + space.Bytes() + space.Pieces()[0].Start;
  if (const DiskManagement::ModelVolume* volume = space.Volume())
    read += volume->Number;
  const std::optional<DiskManagement::ModelSpace> found =
      CommandLine::GetSpace(machine, CommandLine::MakeVolumeVariant(u"1-1"));
  read += found ? found->Id() : 0;
#if WAY == 50  // a disk's sector written through the model's disk: "lvalue required"
  disk.Sector() = 4096;
#elif WAY == 51  // a volume's number written through its space: "read-only object"
  space.Volume()->Number = 3;
#elif WAY == 52  // a piece's start written through its space: "read-only object"
  space.Pieces()[0].Start = 0;
#elif WAY == 53  // a label written through a lookup's answer: "no match for 'operator='"
  found->Volume()->FileSystem->Label = u"HALVANE SZ";
#elif WAY == 54  // the disk's record taken from the model's disk: "invalid initialization"
  const DiskManagement::Disk& record = disk;
  read += record.SectorSize;
#elif WAY == 55  // a field of the record read through the model's disk: "has no member named"
  read += disk.SectorSize;
#elif WAY == 56  // the pieces' records read through the model's space: "has no member named"
  read += space.SubDisks.size();
#elif WAY == 57  // a space's record taken from the machine by its ID: "conversion from"
  const std::shared_ptr<DiskManagement::Space> taken = machine.SpaceOfId(space.Id());
#elif WAY == 58  // a disk made by hand over another's facts: "is private within this context"
  const DiskManagement::ModelDisk forged(nullptr, 0);
#elif WAY == 70  // a machine made of facts of one's own: "no matching function"
  const DiskManagement::ModelMachine own(DiskManagement::MachineFacts{});
#elif WAY == 71  // ... with the listings' key made here: "is private within this context"
  const DiskManagement::ModelMachine own({}, DiskManagement::MachineFacts{});
#elif WAY == 72  // ... with a key made of bytes: "no matching function for call to 'bit_cast"
  std::bit_cast<DiskManagement::FactsKey>(char{});
#elif WAY == 73  // a record's facts read for one: "is private within this context"
  (void)DiskManagement::FactsOf({}, DiskManagement::Computer{});
#elif WAY == 74  // the model's raw view, without the tests' key: "is private within this context"
  (void)DiskManagement::UnmodelledView(model, {});
#endif
  return read;
}

}  // namespace
