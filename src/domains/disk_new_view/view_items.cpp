/*
 * Deep-copies a view and finds, removes, replaces and adds spaces in its groups. CopyOf works down
 * through both machines to groups, disks, spaces and pieces, so that edits to the copy leave the
 * view sent as it was. The finders return pointers to the machine's own objects, not copies, so a
 * write through a result changes the machine. The editing functions touch only the groups' Spaces;
 * the SubDisks of disks stay as they are. Null entries in the lists are copied as null and skipped
 * by searches.
 */
#include "domains/disk_new_view/view_items.h"

#include <algorithm>

#include "domains/disk_new_view/disk_reckoning.h"

namespace DiskManagement::Detail {

// Copies of the view sent, and of its items.

std::shared_ptr<SubDisk> Copy(const std::shared_ptr<SubDisk>& piece) {
  return piece ? std::make_shared<SubDisk>(*piece) : nullptr;
}

std::shared_ptr<Disk> Copy(const std::shared_ptr<Disk>& disk) {
  if (!disk)
    return nullptr;
  // The copy constructor duplicates only the pointers, so until the loop replaces them the pieces
  // are still shared with the original.
  auto copy = std::make_shared<Disk>(*disk);
  for (auto& piece : copy->SubDisks)
    piece = Copy(piece);
  return copy;
}

std::shared_ptr<Volume> Copy(const std::shared_ptr<Volume>& volume) {
  if (!volume)
    return nullptr;
  auto copy = std::make_shared<Volume>(*volume);
  if (copy->VolumeFileSystem)
    copy->VolumeFileSystem = std::make_shared<FileSystem>(*copy->VolumeFileSystem);
  return copy;
}

SpacePtr Copy(const SpacePtr& space) {
  if (!space)
    return nullptr;
  auto copy = std::make_shared<Space>(*space);
  for (auto& piece : copy->SubDisks)
    piece = Copy(piece);
  copy->SpaceVolume = Copy(copy->SpaceVolume);
  return copy;
}

std::shared_ptr<DiskGroup> Copy(const std::shared_ptr<DiskGroup>& group) {
  if (!group)
    return nullptr;
  auto copy = std::make_shared<DiskGroup>(*group);
  for (auto& space : copy->Spaces)
    space = Copy(space);
  // A Disk object held by both a group and the machine's list becomes two objects here, so a later
  // change to one does not show in the other.
  for (auto& disk : copy->Disks)
    disk = Copy(disk);
  return copy;
}

std::shared_ptr<Computer> Copy(const std::shared_ptr<Computer>& machine) {
  if (!machine)
    return nullptr;
  auto copy = std::make_shared<Computer>(*machine);
  for (auto& group : copy->Groups)
    group = Copy(group);
  for (auto& disk : copy->Disks)
    disk = Copy(disk);
  for (auto& system : copy->OperatingSystems) {
    if (system)
      system = std::make_shared<OperatingSystem>(*system);
  }
  return copy;
}

ViewPtr CopyOf(const View& view) {
  auto copy = std::make_shared<View>(view);
  copy->Target = Copy(view.Target);
  copy->Source = Copy(view.Source);
  return copy;
}

// Finding items.

std::vector<SpacePtr> SpacesOf(const Computer& machine) {
  std::vector<SpacePtr> spaces;
  for (const auto& group : machine.Groups) {
    // The conditional yields a temporary vector, empty for a null group; its pointers still lead
    // to the group's own spaces.
    for (const auto& space : group ? group->Spaces : std::vector<SpacePtr>()) {
      if (space)
        spaces.push_back(space);
    }
  }
  return spaces;
}

// Searches the machine's own list, not the groups' disks. The pointer returned does not own the
// disk, so it is good only while the list holds it.
Disk* FindDisk(const Computer* machine, std::uint32_t id) {
  if (!machine)
    return nullptr;
  const auto found = std::ranges::find_if(
      machine->Disks, [&](const std::shared_ptr<Disk>& disk) { return disk && disk->ID == id; });
  return found == machine->Disks.end() ? nullptr : found->get();
}

std::vector<SpacePtr> SpacesOfId(const Computer* machine, std::uint32_t id) {
  std::vector<SpacePtr> found;
  if (machine) {
    for (const SpacePtr& space : SpacesOf(*machine)) {
      if (space->ID == id)
        found.push_back(space);
    }
  }
  return found;
}

SpacePtr OneSpace(const Computer* machine, std::uint32_t id) {
  std::vector<SpacePtr> found = SpacesOfId(machine, id);
  return found.size() == 1 ? found.front() : nullptr;
}

SpacePtr VolumeOfStrid(const Computer* machine, const Text& strid) {
  SpacePtr found;
  if (machine) {
    for (const SpacePtr& space : SpacesOf(*machine)) {
      // The first match in group order wins, and later spaces of the same strid are ignored.
      if (!found && space->SpaceVolume && space->SpaceVolume->Strid == strid)
        found = space;
    }
  }
  return found;
}

bool LiesOn(const Space& space, std::uint32_t disk) {
  return std::ranges::any_of(space.SubDisks, [&](const std::shared_ptr<SubDisk>& piece) {
    return piece && piece->DiskID == disk;
  });
}

bool LiesOnlyOn(const Space& space, std::uint32_t disk) {
  // all_of is true for an empty list, so a space without pieces is ruled out first. With pieces on
  // disks 1 and 2, LiesOn holds for disk 1 but this does not.
  return !space.SubDisks.empty() &&
         std::ranges::all_of(space.SubDisks, [&](const std::shared_ptr<SubDisk>& piece) {
           return piece && piece->DiskID == disk;
         });
}

std::uint64_t StartOf(const Space& space) {
  // Takes the first piece as listed, not the lowest start. A result of 0 means either a start at
  // byte 0 or no first piece.
  return space.SubDisks.empty() || !space.SubDisks.front() ? 0 : space.SubDisks.front()->Start;
}

std::vector<SpacePtr> VolumesOn(const Computer* machine, std::uint32_t disk) {
  std::vector<SpacePtr> found;
  if (machine) {
    for (const SpacePtr& space : SpacesOf(*machine)) {
      if (space->SpaceVolume && LiesOn(*space, disk))
        found.push_back(space);
    }
  }
  // Spaces of equal start keep their group order, as the sort is stable.
  std::ranges::stable_sort(found, {}, [](const SpacePtr& space) { return StartOf(*space); });
  return found;
}

bool ListsDisk(const DiskGroup& group, std::uint32_t disk) {
  return std::ranges::any_of(group.Disks, [&](const std::shared_ptr<Disk>& member) {
    return member && member->ID == disk;
  });
}

DiskGroup* GroupListing(const Computer& machine, std::uint32_t disk) {
  for (const auto& group : machine.Groups) {
    if (group && ListsDisk(*group, disk))
      return group.get();
  }
  return nullptr;
}

void RemoveSpacesOf(Computer& machine, std::uint32_t id) {
  for (const auto& group : machine.Groups) {
    if (group)
      std::erase_if(group->Spaces, [&](const SpacePtr& space) { return space && space->ID == id; });
  }
}

void RemoveSpacesOn(Computer& machine, std::uint32_t disk, bool freeOnly) {
  for (const auto& group : machine.Groups) {
    if (group)
      std::erase_if(group->Spaces, [&](const SpacePtr& space) {
        // One piece on the disk is enough: a space that also lies on other disks is taken out
        // whole.
        return space && (!freeOnly || !space->SpaceVolume) && LiesOn(*space, disk);
      });
  }
}

// Only the first space of the ID is replaced. `by` must not be null when one is found; it is moved
// from only then, so on false the caller still holds it unchanged.
bool ReplaceSpace(Computer& machine, std::uint32_t id, SpacePtr& by) {
  for (const auto& group : machine.Groups) {
    if (!group)
      continue;
    for (auto& space : group->Spaces) {
      if (space && space->ID == id) {
        by->GroupID = group->ID;
        space = std::move(by);
        return true;
      }
    }
  }
  return false;
}

void Insert(DiskGroup& group, SpacePtr space) {
  // Set before the move, which leaves `space` null.
  space->GroupID = group.ID;
  group.Spaces.push_back(std::move(space));
}

std::uint32_t SectorSizeOf(const Computer& machine, std::uint32_t disk) {
  return SectorOf(machine, disk);
}

}  // namespace DiskManagement::Detail
