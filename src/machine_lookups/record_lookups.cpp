#include <algorithm>

#include "domains/disk_new_view/disk_model_facts.h"
#include "machine_lookups/disk_volume_lookup.h"

// The lookups of a machine's record that the secure zone's options still call
// (disk_volume_lookup.h): each finds in the model's machine of the record's facts, by the one
// lookup, and gives back the record's own disk, group or space, the one at the same place of the
// walk.

namespace CommandLine {
namespace {

using DiskManagement::Computer;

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

private:
  template <typename Record, typename Handle>
  static std::shared_ptr<Record> At(const std::vector<std::shared_ptr<Record>>& records,
                                    std::span<const Handle> handles, const Handle& handle) {
    const auto place =
        static_cast<std::size_t>(std::ranges::find(handles, handle) - handles.begin());
    return place < records.size() ? records[place] : nullptr;
  }

  std::vector<DiskPtr> Disks;
  std::vector<GroupPtr> Groups;
  std::vector<SpacePtr> Spaces;
};

}  // namespace

DiskPtr FindDisk(const Computer& computer, std::uint32_t number) {
  const Records records(computer);
  return records.Of(FindDisk(records.Machine, number));
}

std::uint32_t GetDiskID(const Computer& computer, std::uint32_t number) {
  return GetDiskID(Records(computer).Machine, number);
}

GroupPtr FindGroupByDiskID(const Computer& computer, std::uint32_t diskId) {
  const Records records(computer);
  return records.Of(FindGroupByDiskID(records.Machine, diskId));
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

}  // namespace CommandLine
