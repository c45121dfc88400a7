/*
 * Flattens a machine's record, a graph of shared handles, into nested lists of facts that keep the
 * record's order. The exported FactsOf walks disks, groups and systems and hands each disk and
 * space to the overloads in the unnamed namespace; a space hands on its volume in turn. Empty
 * handles are dropped, so a position in a list of facts can differ from the one in the record. IDs
 * are carried as they stand, even where they match nothing else in the machine.
 */
#include "domains/disk_new_view/disk_model_facts.h"

#include <utility>

namespace DiskManagement {
namespace {

DiskFacts FactsOf(const Disk& disk) {
  return {.Id = disk.ID,
          .Number = disk.NtNumber,
          .Size = disk.Size,
          .Sector = disk.SectorSize,
          .Strid = disk.Strid,
          .GroupId = disk.GroupID,
          .Scheme = disk.BaseSchema,
          .InterfaceType = disk.InterfaceType,
          .Host = disk.Host,
          .Bus = disk.Bus,
          .Target = disk.Target,
          .IsFullyCopied = disk.IsFullyCopied};
}

std::optional<ModelVolume> FactsOf(const Volume* volume) {
  // No volume gives no facts, which keeps a free space apart from a volume that merely has no file
  // system: that one gives facts with FileSystem empty.
  if (!volume)
    return std::nullopt;
  ModelVolume facts{.Number = volume->Number,
                    .Letter = volume->Letter,
                    .Strid = volume->Strid,
                    .Guid = volume->VolumeGuid,
                    .DevicePath = volume->DevicePath,
                    .FileSystem = std::nullopt};
  if (const FileSystem* system = volume->VolumeFileSystem.get())
    facts.FileSystem = ModelFileSystem{.Label = system->Label,
                                       .Type = system->FSType,
                                       .Size = system->Size,
                                       .BlockSize = system->BlockSize,
                                       .BlockCount = system->BlockCount,
                                       .FreeBlockCount = system->FreeBlockCount,
                                       .HasErrors = !system->FSErrors.empty()};
  return facts;
}

SpaceFacts FactsOf(const Space& space) {
  // The space's own Size is left out; what it takes is told by the sizes of its pieces.
  SpaceFacts facts{.Id = space.ID,
                   .Pieces = {},
                   .FreeBytes = space.FreeSpace,
                   .Volume = FactsOf(space.SpaceVolume.get()),
                   .MountStrid = space.MountStrid,
                   .DisplayName = space.DisplayName};
  for (const auto& piece : space.SubDisks) {
    if (piece)
      facts.Pieces.push_back({.DiskId = piece->DiskID, .Start = piece->Start, .Size = piece->Size});
  }
  return facts;
}

}  // namespace

MachineFacts FactsOf(FactsKey, const Computer& machine) {
  MachineFacts facts{.Disks = {}, .Groups = {}, .Systems = {}, .BootType = machine.BootType};
  for (const auto& disk : machine.Disks) {
    if (disk)
      facts.Disks.push_back(FactsOf(*disk));
  }
  for (const auto& group : machine.Groups) {
    if (!group)
      continue;
    GroupFacts kept{.Id = group->ID, .Scheme = group->Scheme, .DiskIds = {}, .Spaces = {}};
    // A group keeps its members by ID alone, since the disks' facts come from the machine's own
    // list.
    for (const auto& disk : group->Disks) {
      if (disk)
        kept.DiskIds.push_back(disk->ID);
    }
    for (const auto& space : group->Spaces) {
      if (space)
        kept.Spaces.push_back(FactsOf(*space));
    }
    facts.Groups.push_back(std::move(kept));
  }
  for (const auto& system : machine.OperatingSystems) {
    if (!system)
      continue;
    ModelSystem kept{.BootType = system->BootType, .BootSpaceId = std::nullopt};
    // An unset ID stays nullopt, so it can't be mistaken for a space numbered 0.
    if (system->BootSpaceID)
      kept.BootSpaceId = *system->BootSpaceID;
    facts.Systems.push_back(kept);
  }
  return facts;
}

}  // namespace DiskManagement
