#include <algorithm>

#include "domains/disk_new_view/disk_model_facts.h"
#include "framework/utils/named_once.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "messages/disk_volume_lookup.h"

// The lookups of a machine's record (disk_volume_lookup.h), for the callers that still hold
// records: each finds in the model's machine of the record's facts, by the one lookup, and gives
// back the record's own disk or space, the one at the same place of the walk.

namespace CommandLine {
namespace {

using DiskManagement::Computer;
using DiskManagement::Space;

/// A record beside the machine of its facts, which lists the record's disks, groups and spaces in
/// the same order, passing over the empty handles that FactsOf passes over.
class Records {
public:
  explicit Records(const Computer& computer) : Machine(DiskManagement::FactsOf(computer)) {
    for (const DiskPtr& disk : computer.Disks) {
      if (disk)
        Disks.push_back(disk);
    }
    for (const GroupPtr& group : computer.Groups) {
      if (!group)
        continue;
      Groups.push_back(group);
      for (const SpacePtr& space : group->Spaces) {
        if (space)
          Spaces.push_back(space);
      }
    }
  }

  const ModelMachine Machine;

  DiskPtr Of(const FoundDisk& disk) const {
    return disk ? At(Disks, Machine.Disks(), *disk) : nullptr;
  }
  GroupPtr Of(const std::optional<ModelGroup>& group) const {
    return group ? At(Groups, Machine.Groups(), *group) : nullptr;
  }
  SpacePtr Of(const FoundSpace& space) const {
    return space ? At(Spaces, Machine.Spaces(), *space) : nullptr;
  }
  std::vector<SpacePtr> Of(std::span<const ModelSpace> spaces) const {
    std::vector<SpacePtr> records;
    for (const ModelSpace& space : spaces)
      records.push_back(Of(space));
    return records;
  }

  /// The machine's space that the record's space is, found as itself, or else by its ID.
  FoundSpace Find(const Space& space) const {
    auto found = std::ranges::find(Spaces, &space, &SpacePtr::get);
    if (found == Spaces.end())
      found = std::ranges::find(Spaces, space.ID, [](const SpacePtr& each) { return each->ID; });
    if (found == Spaces.end())
      return std::nullopt;
    return Machine.Spaces()[static_cast<std::size_t>(found - Spaces.begin())];
  }

private:
  template <typename Record, typename Handle>
  static std::shared_ptr<Record> At(const std::vector<std::shared_ptr<Record>>& records,
                                    std::span<const Handle> handles, const Handle& handle) {
    const auto place = std::ranges::find(handles, handle) - handles.begin();
    return static_cast<std::size_t>(place) < records.size()
               ? records[static_cast<std::size_t>(place)]
               : nullptr;
  }

  std::vector<DiskPtr> Disks;
  std::vector<GroupPtr> Groups;
  std::vector<SpacePtr> Spaces;
};

/// The machine of the record's disks and the one space, for a space that the record does not
/// hold: it is then read as itself, in a basic group of its own.
Computer WithOnly(const Computer& computer, const Space& space) {
  Computer alone;
  alone.Disks = computer.Disks;
  auto group = std::make_shared<DiskManagement::DiskGroup>();
  group->ID = space.GroupID;
  group->Spaces = {std::make_shared<Space>(space)};
  alone.Groups = {std::move(group)};
  return alone;
}

/// The disks that the groups list, as a machine of their copies.
Computer OfGroups(const DiskGroups& groups) {
  Computer computer;
  computer.Groups = groups;
  for (const GroupPtr& group : groups) {
    for (const DiskPtr& disk : group ? group->Disks : std::vector<DiskPtr>()) {
      if (disk)
        computer.Disks.push_back(disk);
    }
  }
  return computer;
}

}  // namespace

DiskPtr FindDisk(const Computer& computer, std::uint32_t number) {
  const Records records(computer);
  return records.Of(FindDisk(records.Machine, number));
}

DiskPtr FindDiskByID(const Computer& computer, std::uint32_t diskId) {
  const Records records(computer);
  return records.Of(FindDiskByID(records.Machine, diskId));
}

DiskPtr GetDisk(const Computer& computer, std::uint32_t number) {
  const Records records(computer);
  return records.Of(GetDisk(records.Machine, number));
}

std::uint32_t GetDiskID(const Computer& computer, std::uint32_t number) {
  return GetDiskID(Records(computer).Machine, number);
}

std::vector<std::uint32_t> GetDiskIDs(const Computer& computer,
                                      std::span<const std::uint32_t> numbers,
                                      std::string_view option) {
  return GetDiskIDs(Records(computer).Machine, numbers, option);
}

GroupPtr FindGroupByDiskID(const Computer& computer, std::uint32_t diskId) {
  const Records records(computer);
  return records.Of(FindGroupByDiskID(records.Machine, diskId));
}

bool AreAllDisksFullyCopied(const DiskGroups& groups) {
  return AreAllDisksFullyCopied(Records(OfGroups(groups)).Machine);
}

SpacePtr FindSpaceByVolumeNumber(const Computer& computer, std::uint32_t diskId,
                                 std::uint32_t number) {
  const Records records(computer);
  return records.Of(FindSpaceByVolumeNumber(records.Machine, diskId, number));
}

SpacePtr FindSpaceByIndex(const Computer& computer, std::uint32_t diskId, std::uint32_t index) {
  const Records records(computer);
  return records.Of(FindSpaceByIndex(records.Machine, diskId, index));
}

SpacePtr FindOneVolume(
    const Computer& computer,
    const std::function<bool(const DiskManagement::Volume&, const Space&)>& matches,
    std::u16string_view named) {
  const Records records(computer);
  return records.Of(FindOneVolume(
      records.Machine,
      [&](const ModelVolume&, const ModelSpace& space) {
        const SpacePtr record = records.Of(space);
        return record && record->SpaceVolume && matches(*record->SpaceVolume, *record);
      },
      named));
}

SpacePtr FindUnallocatedSpace(const Computer& computer, std::uint32_t diskId, std::uint32_t index) {
  const Records records(computer);
  return records.Of(FindUnallocatedSpace(records.Machine, diskId, index));
}

SpacePtr FindUnallocatedSpaceAt(const Computer& computer, std::uint32_t diskId,
                                std::optional<Utils::Size>& start) {
  const Records records(computer);
  return records.Of(FindUnallocatedSpaceAt(records.Machine, diskId, start));
}

SpacePtr FindSameSpace(const Computer& now, const Computer& before, const Space& space) {
  const Records after(now);
  const Records earlier(before);
  if (const FoundSpace held = earlier.Find(space))
    return after.Of(FindSameSpace(after.Machine, earlier.Machine, *held));
  const Records alone(WithOnly(before, space));
  return after.Of(FindSameSpace(after.Machine, alone.Machine, alone.Machine.Spaces().front()));
}

SpacePtr GetPlannedSpaceNow(const Computer& now, const Computer& planned, std::uint32_t plannedId) {
  const Records after(now);
  return after.Of(GetPlannedSpaceNow(after.Machine, Records(planned).Machine, plannedId));
}

std::vector<SpacePtr> CollectDynamicSpaces(const DiskGroups& groups) {
  const Records records(OfGroups(groups));
  return records.Of(records.Machine.DynamicSpaces());
}

bool HasDynamicSpaces(const DiskGroups& groups) {
  return !Records(OfGroups(groups)).Machine.DynamicSpaces().empty();
}

SpacePtr GetSpaceByAlias(const Computer& computer, const VolumeVariant& specification) {
  const Records records(computer);
  return records.Of(GetSpaceByAlias(records.Machine, specification));
}

SpacePtr FindNamedVolume(const Computer& computer, const VolumeVariant& specification,
                         const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  const Records records(computer);
  return records.Of(FindNamedVolume(records.Machine, specification, diskNumbers));
}

SpacePtr GetNamedVolume(const Computer& computer, const VolumeVariant& specification,
                        const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  const Records records(computer);
  return records.Of(GetNamedVolume(records.Machine, specification, diskNumbers));
}

SpacePtr GetSpace(const Computer& computer, const VolumeVariant& specification) {
  const Records records(computer);
  return records.Of(GetSpace(records.Machine, specification));
}

void HoldSpacesToPattern(const Computer* side, std::u16string_view pattern,
                         std::span<const SpacePtr> answered) {
  if (!side)
    return HoldSpacesToPattern(static_cast<const ModelMachine*>(nullptr), pattern, answered);
  const Records records(*side);
  HoldSpacesToPattern(&records.Machine, pattern, answered);
}

void HoldDisksToPattern(const Computer* side, std::u16string_view pattern,
                        std::span<const DiskPtr> answered) {
  if (!side)
    return HoldDisksToPattern(static_cast<const ModelMachine*>(nullptr), pattern, answered);
  const Records records(*side);
  HoldDisksToPattern(&records.Machine, pattern, answered);
}

VolumeVariant PlaceVolume(const Computer& computer, const VolumeVariant& specification,
                          bool byPlace) {
  return PlaceVolume(Records(computer).Machine, specification, byPlace);
}

const SpacePtr& RequireSourceVolume(const Computer& computer, const SpacePtr& space,
                                    std::u16string_view named) {
  if (space && space->SpaceVolume)
    return space;
  if (!space)
    RequireSourceVolume(FoundSpace(), named);
  const Records records(computer);
  if (const FoundSpace held = records.Find(*space))
    RequireSourceVolume(held, named);
  const Records alone(WithOnly(computer, *space));
  RequireSourceVolume(alone.Machine.Spaces().front(), named);
  return space;
}

SpacePtr GetSourceSpace(const Computer& computer, const VolumeVariant& specification, bool byPlace,
                        const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  const Records records(computer);
  return records.Of(GetSourceSpace(records.Machine, specification, byPlace, diskNumbers));
}

std::vector<SpacePtr> GetSourceSpaces(const Computer& computer,
                                      std::span<const VolumeVariant> specifications, bool byPlace,
                                      const std::optional<std::vector<std::uint32_t>>& diskNumbers,
                                      std::string_view option) {
  const Records records(computer);
  return records.Of(GetSourceSpaces(records.Machine, specifications, byPlace, diskNumbers, option));
}

void RequireEachSpaceOnce(std::span<const SpacePtr> spaces,
                          std::span<const VolumeVariant> specifications, std::string_view option) {
  std::vector<std::u16string> named;
  for (const VolumeVariant& specification : specifications)
    named.push_back(TargetVolumeText(specification));
  RequireNamedOnce(Msg::SpaceNamedTwice, option, named, spaces,
                   [](const SpacePtr& one, const SpacePtr& other) {
                     return one && other && one->ID == other->ID;
                   });
}

SpacePtr GetTargetSpace(const Computer& computer, const VolumeVariant& specification, bool byPlace,
                        const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  const Records records(computer);
  return records.Of(GetTargetSpace(records.Machine, specification, byPlace, diskNumbers));
}

}  // namespace CommandLine
