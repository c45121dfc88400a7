#include "machine_lookups/vm_recovery/recovery_pairs.h"

#include <algorithm>
#include <string>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "framework/utils/value_text.h"
#include "machine_lookups/vm_recovery/lookup_error_codes.h"
#include "messages/migration_restore.h"

namespace MigrationManagement {

using Common::Error;
using DiskManagement::Object;

namespace {

using DiskList = std::optional<std::vector<std::uint32_t>>;
using VolumeList = std::optional<std::vector<VolumeVariant>>;

constexpr std::uint32_t BootByBios = 1;
constexpr std::string_view TargetVolumeOption = "target_volume";
constexpr std::string_view SourceVolumeOption = "volume";
constexpr std::string_view SourceDiskOption = "disk";
/// Of a disk whose configuration gives none.
constexpr std::uint32_t DefaultSectorSize = 512;

/// Reading a list that is not there would make it.
template <typename Getter>
auto Read(bool present, Getter get) -> std::remove_cvref_t<decltype(*get())> {
  if (!present)
    return std::nullopt;
  const auto list = get();
  if (!list)
    return std::nullopt;
  return *list;
}

DiskList SourceDisks(const DiskRestoreOptions& options) {
  return Read(options.HasDisks(), [&] { return options.GetDisks(); });
}
DiskList TargetDisks(const DiskRestoreOptions& options) {
  return Read(options.HasTargetDisks(), [&] { return options.GetTargetDisks(); });
}
VolumeList SourceVolumes(const DiskRestoreOptions& options) {
  return Read(options.HasVolumes(), [&] { return options.GetVolumes(); });
}
VolumeList TargetVolumes(const DiskRestoreOptions& options) {
  return Read(options.HasTargetVolumes(), [&] { return options.GetTargetVolumes(); });
}

const ModelMachine& SourceOf(const DiskManagement::DiskModel& model) {
  return model.Layout(DiskManagement::Side::Source);
}
const ModelMachine& TargetOf(const DiskManagement::DiskModel& model) {
  return model.Layout();
}

ModelSpace GetSourceSpace(const DiskRestoreOptionsWrapper& wrapper, const ModelMachine& source,
                          const CommandLine::VolumeVariant& volume) {
  return MigrationManagement::GetSourceSpace(source, volume, wrapper.ByPlace,
                                             SourceDisks(wrapper.Options));
}

/// The spaces of the volumes to recover, each named once however it is written.
std::vector<ModelSpace> GetSourceSpaces(const DiskRestoreOptionsWrapper& wrapper,
                                        const ModelMachine& source) {
  std::vector<ModelSpace> spaces;
  const auto& volumes = wrapper.Volumes.value_or(std::vector<CommandLine::VolumeVariant>{});
  for (const CommandLine::VolumeVariant& volume : volumes)
    spaces.push_back(GetSourceSpace(wrapper, source, volume));
  CommandLine::RequireEachSpaceOnce(spaces, volumes, SourceVolumeOption);
  return spaces;
}

/// The disks to recover, each named once however its number is written.
std::vector<std::uint32_t> GetSourceDisks(const DiskRestoreOptionsWrapper& wrapper,
                                          const ModelMachine& source) {
  const std::vector<std::uint32_t> numbers =
      SourceDisks(wrapper.Options).value_or(std::vector<std::uint32_t>{});
  for (const std::uint32_t number : numbers)
    GetDisk(source, number);  // In this library's terms, when it is not there.
  return CommandLine::GetDiskIDs(source, numbers, SourceDiskOption);
}

std::uint32_t GetTargetSpaceID(const DiskRestoreOptionsWrapper& wrapper, const ModelMachine& target,
                               const CommandLine::VolumeVariant& volume) {
  if (const FoundSpace space = MigrationManagement::GetTargetSpace(target, volume, wrapper.ByPlace,
                                                                   TargetDisks(wrapper.Options)))
    return space->Id();
  // Only a free space of a disk is looked for without throwing.
  throw Error(Code::NoUnallocatedSpace,
              Format(Msg::NoUnallocatedSpaceOnDisk, GetDiskID(target, volume.DiskNumber)));
}

Object MakeDiskObject(const ModelDisk& disk) {
  return {.Strid = disk.Strid(), .ID = disk.Id()};
}

Object MakeVolumeObject(const ModelSpace& space) {
  return {.Strid = space.Strid(), .ID = space.Id()};
}

/// The disk that a system boots from by BIOS; one without a boot space has none.
void AppendBootDisks(const ModelMachine& source, std::list<Object>& objects) {
  for (const DiskManagement::ModelSystem& system : source.Systems()) {
    if (system.BootType != BootByBios || !system.BootSpaceId)
      continue;
    const FoundSpace space = FindSpaceByID(source, *system.BootSpaceId);
    if (!space)
      throw Error(Code::SpaceNotFound, Format(Msg::SpaceForVolumeNotFound,
                                              CommandLine::Utils::UIntToText(*system.BootSpaceId)));
    if (space->Pieces().empty())
      throw Error(Code::NoDiskForVolume, Format(Msg::NoDiskForVolume, space->DisplayName()));
    objects.push_back(MakeDiskObject(GetDiskByID(source, space->Pieces().front().DiskId)));
  }
}

std::list<Object> GetDefaultObjects(const ModelMachine& source) {
  std::list<Object> objects;
  if (source.DynamicSpaces().empty()) {
    for (const DiskManagement::ModelGroup& group : source.Groups()) {
      for (const ModelDisk& disk : group.Disks())
        objects.push_back(MakeDiskObject(disk));
    }
    return objects;
  }
  for (const ModelSpace& space : source.Spaces()) {
    if (space.IsVolume())
      objects.push_back(MakeVolumeObject(space));
  }
  AppendBootDisks(source, objects);
  return objects;
}

/// The last target disk, which every source volume goes to when no target volumes were named.
std::uint32_t GetLastTargetDisk(const DiskRestoreOptions& options) {
  const DiskList disks = TargetDisks(options);
  if (!disks || disks->empty())
    throw Error(Code::DiskNotFound, Msg::DiskIdNotFound);
  return disks->back();
}

}  // namespace

DiskRestoreOptionsWrapper::DiskRestoreOptionsWrapper(DiskRestoreOptions options)
  : Options(std::move(options)) {
  // The record is the command's too: a choice that it carries must stay.
  if (!Options.HasOssNumbers())
    Options.SetOssNumbers(true);
  ByPlace = !Options.GetOssNumbers();
  const auto read = [](const VolumeList& volumes) {
    std::optional<std::vector<CommandLine::VolumeVariant>> read;
    if (volumes) {
      read.emplace();
      std::ranges::transform(*volumes, std::back_inserter(*read), AsLookupVolume);
    }
    return read;
  };
  Volumes = read(SourceVolumes(Options));
  TargetVolumes = read(MigrationManagement::TargetVolumes(Options));
}

void TakeOverOffset(DiskRestoreOptionsWrapper& wrapper) {
  if (wrapper.Options.HasOffset()) {
    wrapper.Offset.Absent = false;
    wrapper.Offset.Offset = wrapper.Options.GetOffset();
  }
}

bool IsVolumeMode(const DiskRestoreOptionsWrapper& wrapper,
                  const DiskManagement::DiskModel& model) {
  if (wrapper.Options.HasVolumes())
    return true;
  return !wrapper.Options.HasDisks() && SourceHasDynamicSpaces(model);
}

bool HasTargets(const DiskRestoreOptionsWrapper& wrapper) {
  return wrapper.Options.HasTargetDisks() || wrapper.Options.HasTargetVolumes();
}

std::list<Object> GetSourceObjects(const DiskRestoreOptionsWrapper& wrapper,
                                   const DiskManagement::DiskModel& model) {
  const ModelMachine& source = SourceOf(model);
  const DiskList disks = SourceDisks(wrapper.Options);
  if (!disks && !wrapper.Volumes)
    return GetDefaultObjects(source);

  std::list<Object> objects;
  for (const std::uint32_t id : GetSourceDisks(wrapper, source))
    objects.push_back(MakeDiskObject(GetDiskByID(source, id)));
  for (const ModelSpace& space : GetSourceSpaces(wrapper, source))
    objects.push_back(MakeVolumeObject(space));
  return objects;
}

void GetSourceDiskIDs(const DiskRestoreOptionsWrapper& wrapper,
                      const DiskManagement::DiskModel& model, std::vector<std::uint32_t>& ids) {
  const std::vector<std::uint32_t> found = GetSourceDisks(wrapper, SourceOf(model));
  ids.insert(ids.end(), found.begin(), found.end());
}

void GetTargetDiskIDs(const DiskRestoreOptionsWrapper& wrapper,
                      const DiskManagement::DiskModel& model, std::vector<std::uint32_t>& ids) {
  for (const std::uint32_t number :
       TargetDisks(wrapper.Options).value_or(std::vector<std::uint32_t>{}))
    ids.push_back(GetDiskID(TargetOf(model), number));
}

void GetVolumePairs(DiskRestoreOptionsWrapper& wrapper, const DiskManagement::DiskModel& model,
                    std::vector<VolumePair>& pairs) {
  TakeOverOffset(wrapper);
  if (!wrapper.Volumes)
    return;
  const std::vector<CommandLine::VolumeVariant>& sources = *wrapper.Volumes;
  const ModelMachine& source = SourceOf(model);
  const ModelMachine& target = TargetOf(model);

  if (!wrapper.TargetVolumes) {
    const std::uint32_t diskId = GetDiskID(target, GetLastTargetDisk(wrapper.Options));
    const FoundSpace free = FindUnallocatedSpaceForOffset(target, diskId, wrapper.Offset);
    if (!free)
      throw Error(Code::NoUnallocatedSpace, Format(Msg::NoUnallocatedSpaceOnDisk, diskId));
    for (const ModelSpace& space : GetSourceSpaces(wrapper, source))
      pairs.emplace_back(space.Id(), free->Id());
    return;
  }

  // Two volumes put into one space are refused, as the disk commands refuse them.
  const std::vector<CommandLine::VolumeVariant>& targets = *wrapper.TargetVolumes;
  std::vector<CommandLine::SpacePair> mapped;
  const std::vector<ModelSpace> from = GetSourceSpaces(wrapper, source);
  for (std::size_t i = 0; i < sources.size() && i < targets.size(); ++i) {
    mapped.push_back({from[i].Id(), GetTargetSpaceID(wrapper, target, targets[i])});
    CommandLine::RequireOwnTargetSpace(mapped, 0, targets, TargetVolumeOption);
  }
  for (const CommandLine::SpacePair& pair : mapped)
    pairs.emplace_back(pair.Source, pair.Target);
}

void CheckSourcesAndTargetNames(const DiskRestoreOptionsWrapper& wrapper,
                                const DiskManagement::DiskModel& model) {
  GetSourceObjects(wrapper, model);
  if (!wrapper.TargetVolumes)
    return;
  // Whatever the target's layout, two equal texts name one space: each stands in for its space
  // by the place where it was first written.
  std::vector<CommandLine::SpacePair> pairs;
  std::vector<std::u16string> texts;
  for (const CommandLine::VolumeVariant& volume : *wrapper.TargetVolumes) {
    std::u16string text = CommandLine::TargetVolumeText(volume);
    const auto first = static_cast<std::uint32_t>(std::ranges::find(texts, text) - texts.begin());
    pairs.push_back({.Source = 0, .Target = first});
    texts.push_back(std::move(text));
    CommandLine::RequireOwnTargetSpace(pairs, 0, *wrapper.TargetVolumes, TargetVolumeOption);
  }
}

DiskManagement::Computer PlanNewMachineDisks(const std::vector<VMDisk>& disks) {
  DiskManagement::Computer computer;
  std::uint32_t nextId = 0;
  for (const VMDisk& vmDisk : disks) {
    const auto id = static_cast<std::uint32_t>(computer.Disks.size() + 1);
    // Named as the disk manager names a disk, so that the machine is one that disks can have.
    const auto disk = std::make_shared<DiskManagement::Disk>(DiskManagement::Disk{
        .ID = id,
        .Size = vmDisk.Size,
        .SectorSize = vmDisk.SectorSize == 0 ? DefaultSectorSize : vmDisk.SectorSize,
        .NtNumber = vmDisk.Index,
        .Strid = u"disk-" + Common::Widen(std::to_string(id))});
    const auto group = std::make_shared<DiskManagement::DiskGroup>();
    group->ID = ++nextId;
    const auto space = std::make_shared<DiskManagement::Space>();
    space->ID = ++nextId;
    space->Size = vmDisk.Size;
    space->GroupID = group->ID;
    space->FreeSpace = vmDisk.Size;
    const DiskManagement::SubDisk piece{.DiskID = id, .Start = 0, .Size = vmDisk.Size};
    space->SubDisks.push_back(std::make_shared<DiskManagement::SubDisk>(piece));
    disk->SubDisks.push_back(std::make_shared<DiskManagement::SubDisk>(piece));
    disk->GroupID = group->ID;
    group->Spaces.push_back(space);
    group->Disks.push_back(std::make_shared<DiskManagement::Disk>(*disk));
    computer.Groups.push_back(group);
    computer.Disks.push_back(disk);
  }
  return computer;
}

void CheckTargets(const DiskRestoreOptionsWrapper& wrapper,
                  const DiskManagement::DiskModel& model) {
  if (!HasTargets(wrapper))
    return;
  if (IsVolumeMode(wrapper, model)) {
    // The offset that finding a free space rewrites is the recovery's, not this check's.
    DiskRestoreOptionsWrapper copy = wrapper;
    std::vector<VolumePair> pairs;
    GetVolumePairs(copy, model, pairs);
    return;
  }
  std::vector<std::uint32_t> sources;
  std::vector<std::uint32_t> targets;
  GetSourceDiskIDs(wrapper, model, sources);
  GetTargetDiskIDs(wrapper, model, targets);
  if (targets.size() < sources.size())
    throw Error(Code::DiskNotFound, Msg::DiskIdNotFound);
}

}  // namespace MigrationManagement
