#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "types/disk.h"

// The items of a view: copies of the view sent, which the view expected starts as, and finders of
// its disks, groups and spaces. They read and change the items that they are given, and call
// nothing of their callers. Only the component's own files include it.

namespace DiskManagement::Detail {

using Text = std::u16string;
using SpacePtr = std::shared_ptr<Space>;
using ViewPtr = std::shared_ptr<View>;

// The view expected starts as a copy of the view sent, which it may change without touching it.

std::shared_ptr<SubDisk> Copy(const std::shared_ptr<SubDisk>& piece);
std::shared_ptr<Disk> Copy(const std::shared_ptr<Disk>& disk);
std::shared_ptr<Volume> Copy(const std::shared_ptr<Volume>& volume);
SpacePtr Copy(const SpacePtr& space);
std::shared_ptr<DiskGroup> Copy(const std::shared_ptr<DiskGroup>& group);
std::shared_ptr<Computer> Copy(const std::shared_ptr<Computer>& machine);
ViewPtr CopyOf(const View& view);

// Finding items.

/// The spaces of the machine, group by group, in their order.
std::vector<SpacePtr> SpacesOf(const Computer& machine);

Disk* FindDisk(const Computer* machine, std::uint32_t id);
std::vector<SpacePtr> SpacesOfId(const Computer* machine, std::uint32_t id);

/// The one space of the ID, or none where there is none or more than one.
SpacePtr OneSpace(const Computer* machine, std::uint32_t id);

SpacePtr VolumeOfStrid(const Computer* machine, const Text& strid);
bool LiesOn(const Space& space, std::uint32_t disk);
bool LiesOnlyOn(const Space& space, std::uint32_t disk);
std::uint64_t StartOf(const Space& space);

/// The spaces that hold a volume on the disk, by where they start.
std::vector<SpacePtr> VolumesOn(const Computer* machine, std::uint32_t disk);

bool ListsDisk(const DiskGroup& group, std::uint32_t disk);
DiskGroup* GroupListing(const Computer& machine, std::uint32_t disk);
/// The spaces of the ID taken out of their groups.
void RemoveSpacesOf(Computer& machine, std::uint32_t id);

/// The spaces that lie on the disk (its free spaces alone, where `freeOnly`) taken out of their
/// groups.
void RemoveSpacesOn(Computer& machine, std::uint32_t disk, bool freeOnly);

/// The space of the ID replaced by another, in its place in its group.
bool ReplaceSpace(Computer& machine, std::uint32_t id, SpacePtr& by);

/// The space into its group, which it names; Settle puts it in its place there.
void Insert(DiskGroup& group, SpacePtr space);

/// The disk's sector, as SectorOf (disk_reckoning.h) reads it.
std::uint32_t SectorSizeOf(const Computer& machine, std::uint32_t disk);

}  // namespace DiskManagement::Detail
