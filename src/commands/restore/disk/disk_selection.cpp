#include "commands/restore/disk/disk_selection.h"

#include "base/common/format.h"
#include "commands/restore/disk/disk_restore_error_codes.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/value_text.h"
#include "machine_lookups/disk_error_codes.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "messages/disk_volume_lookup.h"
#include "messages/restore_commands.h"

namespace CommandLine {
namespace {

using Common::Error;
using DiskManagement::ModelMachine;
using DiskManagement::ModelSpace;
using DiskManagement::Object;
using RestoreCommand::SpacePair;
using ObjectList = std::list<Object>;

void AppendDiskIds(const ModelMachine& layout, const std::vector<std::uint32_t>& numbers,
                   std::vector<std::uint32_t>& ids) {
  for (const std::uint32_t number : numbers)
    ids.push_back(GetDiskID(layout, number));
}

/// The spaces of the volumes to recover, each named once.
std::vector<ModelSpace> GetSourceSpaces(const DiskRestoreOptionSet& options,
                                        const ModelMachine& source,
                                        const std::vector<VolumeVariant>& specifications) {
  return GetSourceSpaces(source, specifications, !options.UsesOssNumbers(),
                         options.GetDisks().Optional(), options.GetVolumes().GetName());
}

[[noreturn]] void ThrowNoUnallocatedSpace(std::uint32_t diskId) {
  throw Error(Code::NoUnallocatedSpace,
              Format(Msg::UnallocatedSpaceNotFound, Utils::UIntToText(diskId)));
}

std::uint32_t GetTargetSpaceId(const DiskRestoreOptionSet& options, const ModelMachine& target,
                               const VolumeVariant& specification) {
  if (const FoundSpace space = GetTargetSpace(target, specification, !options.UsesOssNumbers(),
                                              options.GetTargetDisks().Optional()))
    return space->Id();
  // Only a free space of a disk is looked for without throwing.
  ThrowNoUnallocatedSpace(GetDiskID(target, specification.DiskNumber));
}

Object GetSpaceObject(const ModelSpace& space) {
  if (!space.IsVolume())
    throw Error(Code::VolumeNotFound, Msg::VolumeIdNotFound);
  return {.Strid = space.Strid(), .ID = space.Id()};
}

void ListVolumeObjects(std::span<const ModelSpace> spaces, ObjectList& objects) {
  for (const ModelSpace& space : spaces) {
    if (space.IsVolume())
      objects.push_back(GetSpaceObject(space));
  }
}

Object GetDiskObject(const DiskManagement::ModelDisk& disk) {
  return {.Strid = disk.Strid(), .ID = disk.Id()};
}

void ListDiskObjects(const ModelMachine& source, const std::vector<std::uint32_t>& numbers,
                     ObjectList& objects) {
  for (const std::uint32_t number : numbers)
    objects.push_back(GetDiskObject(GetDisk(source, number)));
}

ObjectList ListAllSourceObjects(const ModelMachine& source) {
  ObjectList objects;
  if (!source.DynamicSpaces().empty() || !AreAllDisksFullyCopied(source)) {
    for (const DiskManagement::ModelGroup& group : source.Groups())
      ListVolumeObjects(group.Spaces(), objects);
    return objects;
  }
  for (const DiskManagement::ModelGroup& group : source.Groups()) {
    for (const DiskManagement::ModelDisk& disk : group.Disks())
      objects.push_back(GetDiskObject(disk));
  }
  return objects;
}

/// Whole disks while each was backed up whole; else the volumes of all of them.
void ListSelectedDiskObjects(const ModelMachine& source, const std::vector<std::uint32_t>& numbers,
                             ObjectList& objects) {
  ObjectList disks;
  for (const std::uint32_t number : numbers) {
    const DiskManagement::ModelDisk disk = GetDisk(source, number);
    if (!disk.IsFullyCopied()) {
      disks.clear();
      for (const std::uint32_t each : numbers) {
        if (const auto group = FindGroupByDiskID(source, GetDisk(source, each).Id()))
          ListVolumeObjects(group->Spaces(), disks);
      }
      break;
    }
    disks.push_back(GetDiskObject(disk));
  }
  objects.splice(objects.end(), disks);
}

void ListSelectedVolumeObjects(const DiskRestoreOptionSet& options, const ModelMachine& source,
                               ObjectList& objects) {
  // Each space with the name that found it, "Dyn" for every dynamic volume: one named twice is
  // refused, whatever the names.
  std::vector<ModelSpace> spaces;
  std::vector<VolumeVariant> named;
  const auto take = [&](const ModelSpace& space, const VolumeVariant& specification) {
    objects.push_back(GetSpaceObject(space));
    spaces.push_back(space);
    named.push_back(specification);
  };
  for (const VolumeVariant& specification : options.GetVolumes().Value()) {
    if (IsDynAlias(specification)) {
      for (const ModelSpace& space : source.DynamicSpaces()) {
        if (space.IsVolume())
          take(space, specification);
      }
    } else {
      take(GetSourceSpace(source, specification, !options.UsesOssNumbers(),
                          options.GetDisks().Optional()),
           specification);
    }
  }
  RequireEachSpaceOnce(spaces, named, options.GetVolumes().GetName());
}

}  // namespace

void GetSourceDiskIds(const DiskRestoreOptionSet& options, const ModelMachine& source,
                      std::vector<std::uint32_t>& ids) {
  const std::vector<std::uint32_t> found =
      GetDiskIDs(source, options.GetDisks().Value(), options.GetDisks().GetName());
  ids.insert(ids.end(), found.begin(), found.end());
}

void GetTargetDiskIds(const DiskRestoreOptionSet& options, const ModelMachine& target,
                      std::vector<std::uint32_t>& ids) {
  AppendDiskIds(target, options.GetTargetDisks().Value(), ids);
}

void GetSourceMbrDiskIds(const DiskRestoreOptionSet& options, const ModelMachine& source,
                         std::vector<std::uint32_t>& ids) {
  const std::vector<std::uint32_t> found =
      GetDiskIDs(source, options.GetMbrDisks().ValueOr({}), options.GetMbrDisks().GetName());
  ids.insert(ids.end(), found.begin(), found.end());
}

void GetTargetMbrDiskIds(const DiskRestoreOptionSet& options, const ModelMachine& target,
                         std::vector<std::uint32_t>& ids) {
  AppendDiskIds(target, options.GetTargetMbrDisks().ValueOr({}), ids);
}

void GetVolumeMapping(const DiskRestoreOptionSet& options, const ModelMachine& source,
                      const ModelMachine& target, std::optional<Utils::Size>& start,
                      std::vector<SpacePair>& pairs) {
  if (!options.GetVolumes().IsGiven())
    return;
  const std::vector<VolumeVariant>& volumes = options.GetVolumes().Value();

  if (options.GetTargetVolumes().IsGiven()) {
    const std::vector<VolumeVariant>& targets = options.GetTargetVolumes().Value();
    const std::size_t first = pairs.size();
    const std::vector<ModelSpace> sources = GetSourceSpaces(options, source, volumes);
    for (std::size_t i = 0; i < volumes.size() && i < targets.size(); ++i) {
      pairs.push_back({sources[i].Id(), GetTargetSpaceId(options, target, targets[i])});
      RequireOwnTargetSpace(pairs, first, targets, options.GetTargetVolumes().GetName());
    }
    return;
  }

  // Only the last target disk counts: all the volumes go to one free space on it.
  const std::uint32_t diskId = GetDiskID(target, options.GetTargetDisks().Value().back());
  const FoundSpace space = FindUnallocatedSpaceAt(target, diskId, start);
  if (!space)
    ThrowNoUnallocatedSpace(diskId);
  for (const ModelSpace& from : GetSourceSpaces(options, source, volumes))
    pairs.push_back({from.Id(), space->Id()});
}

ObjectList ListSourceObjects(const DiskRestoreOptionSet& options, const ModelMachine& source) {
  if (!options.GetDisks().IsGiven() && !options.GetVolumes().IsGiven())
    return ListAllSourceObjects(source);

  ObjectList objects;
  if (options.GetDisks().IsGiven()) {
    // Each disk once, however its number is written.
    GetDiskIDs(source, options.GetDisks().Value(), options.GetDisks().GetName());
    if (options.GetTargetDisks().IsGiven())
      ListDiskObjects(source, options.GetDisks().Value(), objects);
    else
      ListSelectedDiskObjects(source, options.GetDisks().Value(), objects);
  }
  if (options.GetVolumes().IsGiven())
    ListSelectedVolumeObjects(options, source, objects);
  GetDiskIDs(source, options.GetMbrDisks().ValueOr({}), options.GetMbrDisks().GetName());
  ListDiskObjects(source, options.GetMbrDisks().ValueOr({}), objects);
  return objects;
}

bool IsVolumeRestore(const DiskRestoreOptionSet& options, const ModelMachine& source) {
  if (options.GetVolumes().IsGiven())
    return true;
  if (options.GetDisks().IsGiven())
    return false;
  return !source.DynamicSpaces().empty();
}

}  // namespace CommandLine
