#include "domains/disk_new_view/change_expectation.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "data/schema/unit_conversion.h"
#include "definitions/types/disk/partition_style.h"
#include "domains/disk_new_view/change_asked.h"
#include "domains/disk_new_view/error_codes.h"
#include "domains/disk_new_view/field_difference.h"
#include "domains/disk_new_view/view_difference.h"
#include "messages/disk_new_view.h"

namespace DiskManagement {
namespace {

using Common::Format;
using Text = std::u16string;
using SpacePtr = std::shared_ptr<Space>;
using ViewPtr = std::shared_ptr<View>;

[[noreturn]] void Refuse(const Text& asked, const Text& answered) {
  throw Common::Error(Code::NewViewContradicted, Format(Msg::NewViewContradicted, asked, answered));
}

std::string Decimal(std::uint64_t value) {
  return std::to_string(value);
}

// The view expected starts as a copy of the view sent, which it may change without touching it.

std::shared_ptr<SubDisk> Copy(const std::shared_ptr<SubDisk>& piece) {
  return piece ? std::make_shared<SubDisk>(*piece) : nullptr;
}

std::shared_ptr<Disk> Copy(const std::shared_ptr<Disk>& disk) {
  if (!disk)
    return nullptr;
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

template <typename Visit>
void ForEachSpace(const Computer& machine, Visit&& visit) {
  for (const auto& group : machine.Groups) {
    if (!group)
      continue;
    for (const auto& space : group->Spaces) {
      if (space)
        visit(space, *group);
    }
  }
}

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
    ForEachSpace(*machine, [&](const SpacePtr& space, const DiskGroup&) {
      if (space->ID == id)
        found.push_back(space);
    });
  }
  return found;
}

/// The one space of the ID, or none where there is none or more than one.
SpacePtr OneSpace(const Computer* machine, std::uint32_t id) {
  std::vector<SpacePtr> found = SpacesOfId(machine, id);
  return found.size() == 1 ? found.front() : nullptr;
}

SpacePtr VolumeOfStrid(const Computer* machine, const Text& strid) {
  SpacePtr found;
  if (machine) {
    ForEachSpace(*machine, [&](const SpacePtr& space, const DiskGroup&) {
      if (!found && space->SpaceVolume && space->SpaceVolume->Strid == strid)
        found = space;
    });
  }
  return found;
}

bool LiesOn(const Space& space, std::uint32_t disk) {
  return std::ranges::any_of(space.SubDisks, [&](const std::shared_ptr<SubDisk>& piece) {
    return piece && piece->DiskID == disk;
  });
}

bool LiesOnlyOn(const Space& space, std::uint32_t disk) {
  return !space.SubDisks.empty() &&
         std::ranges::all_of(space.SubDisks, [&](const std::shared_ptr<SubDisk>& piece) {
           return piece && piece->DiskID == disk;
         });
}

std::uint64_t StartOf(const Space& space) {
  return space.SubDisks.empty() || !space.SubDisks.front() ? 0 : space.SubDisks.front()->Start;
}

/// The spaces that hold a volume on the disk, by where they start.
std::vector<SpacePtr> VolumesOn(const Computer* machine, std::uint32_t disk) {
  std::vector<SpacePtr> found;
  if (machine) {
    ForEachSpace(*machine, [&](const SpacePtr& space, const DiskGroup&) {
      if (space->SpaceVolume && LiesOn(*space, disk))
        found.push_back(space);
    });
  }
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

void RemoveSpaces(Computer& machine, const std::function<bool(const Space&)>& which) {
  for (const auto& group : machine.Groups) {
    if (group)
      std::erase_if(group->Spaces, [&](const SpacePtr& space) { return space && which(*space); });
  }
}

/// The space of the ID replaced by another, in its place in its group.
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

/// The space into its group, which it names; Settle puts it in its place there.
void Insert(DiskGroup& group, SpacePtr space) {
  space->GroupID = group.ID;
  group.Spaces.push_back(std::move(space));
}

// Room on a disk, as the ranges of bytes [start, end).

using Room = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

Room Merged(Room room) {
  std::ranges::sort(room);
  Room merged;
  for (const auto& [start, end] : room) {
    if (start >= end)
      continue;
    if (!merged.empty() && start <= merged.back().second)
      merged.back().second = std::max(merged.back().second, end);
    else
      merged.emplace_back(start, end);
  }
  return merged;
}

Room Minus(const Room& from, const Room& taken) {
  Room left = Merged(from);
  for (const auto& [start, end] : Merged(taken)) {
    Room next;
    for (const auto& [a, b] : left) {
      if (end <= a || b <= start) {
        next.emplace_back(a, b);
        continue;
      }
      if (a < start)
        next.emplace_back(a, start);
      if (end < b)
        next.emplace_back(end, b);
    }
    left = std::move(next);
  }
  return left;
}

void AddPieces(Room& room, const Space& space, std::uint32_t disk) {
  for (const auto& piece : space.SubDisks) {
    if (piece && piece->DiskID == disk)
      room.emplace_back(piece->Start, piece->Start + piece->Size);
  }
}

Room FreeOn(const Computer& machine, std::uint32_t disk) {
  Room room;
  ForEachSpace(machine, [&](const SpacePtr& space, const DiskGroup&) {
    if (!space->SpaceVolume)
      AddPieces(room, *space, disk);
  });
  return Merged(room);
}

/// The disk's free room in the view expected: that of the view sent, with the room `freed` and
/// without the room `taken`. How that room is split into free spaces is the service's: the free
/// spaces answered on the disk are taken where they cover it exactly; else the expected view holds
/// one free space for each stretch, which the answer then differs from.
void LayFreeRoom(Computer& expected, const Computer& sent, const Computer& answered,
                 std::uint32_t disk, const Room& freed, const Room& taken) {
  Room room = FreeOn(sent, disk);
  room.insert(room.end(), freed.begin(), freed.end());
  room = Minus(Merged(room), taken);
  DiskGroup* group = GroupListing(expected, disk);
  if (!group)
    return;
  SpacePtr like;
  ForEachSpace(sent, [&](const SpacePtr& space, const DiskGroup&) {
    if (!like && !space->SpaceVolume && LiesOn(*space, disk))
      like = space;
  });
  std::vector<SpacePtr> offered;
  Room covered;
  ForEachSpace(answered, [&](const SpacePtr& space, const DiskGroup&) {
    if (!space->SpaceVolume && LiesOnlyOn(*space, disk)) {
      offered.push_back(space);
      AddPieces(covered, *space, disk);
    }
  });
  const bool exact = Merged(covered) == room;
  if (!exact) {
    offered.clear();
    for (const auto& [start, end] : room) {
      auto space = std::make_shared<Space>();
      space->SubDisks = {std::make_shared<SubDisk>(SubDisk{disk, start, end - start})};
      offered.push_back(std::move(space));
    }
  }
  // The free room takes the place in its group where the disk's first free space was.
  const auto isFreeHere = [&](const SpacePtr& space) {
    return space && !space->SpaceVolume && LiesOn(*space, disk);
  };
  std::size_t at = static_cast<std::size_t>(std::ranges::find_if(group->Spaces, isFreeHere) -
                                            group->Spaces.begin());
  // Where a volume took the disk's free space, what is left of the room comes where that space
  // was listed.
  if (at == group->Spaces.size()) {
    if (const DiskGroup* before = GroupListing(sent, disk)) {
      const auto first = std::ranges::find_if(before->Spaces, isFreeHere);
      if (first != before->Spaces.end())
        at = static_cast<std::size_t>(first - before->Spaces.begin());
    }
  }
  RemoveSpaces(expected,
               [&](const Space& space) { return !space.SpaceVolume && LiesOn(space, disk); });
  for (const SpacePtr& each : offered) {
    SpacePtr free = Copy(each);
    if (like) {
      // What a free space says of itself is as the disk's others said it.
      free->DisplayName = like->DisplayName;
      free->FreeSpace = like->FreeSpace;
      free->MountID = like->MountID;
      free->MountStrid = like->MountStrid;
    }
    free->PsType = group->Scheme;
    free->IsPartOfComposite = PartitionStyle::IsDynamic(group->Scheme);
    free->Size = 0;
    for (const auto& piece : free->SubDisks)
      free->Size += piece ? piece->Size : 0;
    free->GroupID = group->ID;
    const std::size_t place = std::min(at++, group->Spaces.size());
    group->Spaces.insert(group->Spaces.begin() + static_cast<std::ptrdiff_t>(place),
                         std::move(free));
  }
}

/// The disk's own list of pieces is those of the spaces on it: in the order answered where it
/// lists the same, else by their start. The spaces of a basic group follow each other by start.
void Settle(Computer& expected, const Computer& answered, std::uint32_t disk) {
  Disk* own = FindDisk(&expected, disk);
  if (!own)
    return;
  using Place = std::pair<std::uint64_t, std::uint64_t>;
  std::vector<Place> pieces;
  ForEachSpace(expected, [&](const SpacePtr& space, const DiskGroup&) {
    for (const auto& piece : space->SubDisks) {
      if (piece && piece->DiskID == disk)
        pieces.emplace_back(piece->Start, piece->Size);
    }
  });
  std::ranges::sort(pieces);
  std::vector<Place> listed;
  const Disk* there = FindDisk(&answered, disk);
  if (there) {
    for (const auto& piece : there->SubDisks) {
      if (piece)
        listed.emplace_back(piece->Start, piece->Size);
    }
  }
  std::vector<Place> order = listed;
  std::ranges::sort(order);
  if (order != pieces || (there && listed.size() != there->SubDisks.size()))
    listed = pieces;
  own->SubDisks.clear();
  for (const auto& [start, size] : listed)
    own->SubDisks.push_back(std::make_shared<SubDisk>(SubDisk{disk, start, size}));
  // A dynamic group lists its volumes before its free pieces.
  DiskGroup* group = GroupListing(expected, disk);
  if (group && PartitionStyle::IsDynamic(group->Scheme))
    std::ranges::stable_partition(
        group->Spaces, [](const SpacePtr& space) { return space && space->SpaceVolume; });
  else if (group)
    std::ranges::stable_sort(group->Spaces, {},
                             [](const SpacePtr& space) { return StartOf(*space); });
}

std::vector<std::uint32_t> DisksUnder(const Space& space) {
  std::vector<std::uint32_t> disks;
  for (const auto& piece : space.SubDisks) {
    if (piece && std::ranges::find(disks, piece->DiskID) == disks.end())
      disks.push_back(piece->DiskID);
  }
  return disks;
}

/// The disk's own fields as a group lists it, kept as the machine's.
void CopyToGroups(Computer& expected, const Disk& disk) {
  for (const auto& group : expected.Groups) {
    if (!group)
      continue;
    for (auto& member : group->Disks) {
      if (member && member->ID == disk.ID) {
        member->BaseSchema = disk.BaseSchema;
        member->HasMbr = disk.HasMbr;
      }
    }
  }
}

/// The signature that a disk is given by a copy is the service's, by the mode asked: on the
/// machine's disk and on each group's copy of it alike.
void ChooseSignature(Computer& expected, const Computer* answered, std::uint32_t disk) {
  const auto signatureIn = [&](const std::vector<std::shared_ptr<Disk>>& disks,
                               std::uint32_t& signature) {
    for (const auto& each : disks) {
      if (each && each->ID == disk)
        signature = each->NTSignature;
    }
  };
  if (!answered)
    return;
  Disk* own = FindDisk(&expected, disk);
  if (own)
    signatureIn(answered->Disks, own->NTSignature);
  const DiskGroup* there = GroupListing(*answered, disk);
  DiskGroup* group = GroupListing(expected, disk);
  if (!there || !group)
    return;
  for (auto& member : group->Disks) {
    if (member && member->ID == disk)
      signatureIn(there->Disks, member->NTSignature);
  }
}

/// A volume resized keeps its used bytes: the bytes that the space counts free, and its file
/// system's size and free blocks, follow the size.
void Resize(Space& space, std::uint64_t size) {
  const std::uint64_t usedBytes = space.Size > space.FreeSpace ? space.Size - space.FreeSpace : 0;
  space.Size = size;
  space.FreeSpace = size > usedBytes ? size - usedBytes : 0;
  if (space.SpaceVolume && space.SpaceVolume->VolumeFileSystem) {
    FileSystem& system = *space.SpaceVolume->VolumeFileSystem;
    system.Size = size;
    if (system.BlockSize) {
      const std::uint64_t used =
          system.BlockCount > system.FreeBlockCount ? system.BlockCount - system.FreeBlockCount : 0;
      system.BlockCount = size / system.BlockSize;
      system.FreeBlockCount = system.BlockCount > used ? system.BlockCount - used : 0;
    }
  }
}

/// The file system asked, with the names for people that the service gives it.
void GiveFileSystem(Space& space, const Text& type, const Space* answered) {
  if (!space.SpaceVolume)
    return;
  Volume& volume = *space.SpaceVolume;
  const Volume* there = answered ? answered->SpaceVolume.get() : nullptr;
  if (!volume.VolumeFileSystem) {
    volume.VolumeFileSystem = there && there->VolumeFileSystem
                                  ? std::make_shared<FileSystem>(*there->VolumeFileSystem)
                                  : std::make_shared<FileSystem>();
  }
  volume.VolumeFileSystem->FSType = type;
  if (there && there->VolumeFileSystem && there->VolumeFileSystem->FSType == type)
    volume.VolumeFileSystem->FSTypeHuman = there->VolumeFileSystem->FSTypeHuman;
  if (there)
    volume.TypeShort = there->TypeShort;
}

const Text* FileSystemOf(const Space* space) {
  return space && space->SpaceVolume && space->SpaceVolume->VolumeFileSystem
             ? &space->SpaceVolume->VolumeFileSystem->FSType
             : nullptr;
}

/// The one space of the ID answered as a result, holding a volume; none where the answer holds
/// no such space, and `broken` says so.
SpacePtr ResultOf(const View& answered, std::uint32_t id, Text& broken) {
  const std::vector<SpacePtr> found = SpacesOfId(answered.Target.get(), id);
  if (found.size() != 1)
    broken = Format(Msg::NewViewResultMissing, id);
  else if (!found.front()->SpaceVolume)
    broken = Format(Msg::NewViewResultEmpty, id);
  else
    return found.front();
  return nullptr;
}

/// The expectation, with a bound of the service's choices that the answer broke.
Expectation Broken(Expectation expected, Text broken) {
  expected.Broken = std::move(broken);
  return expected;
}

/// The number of a space that the view expected takes from the answer: that of the volume of its
/// strid in the view sent, so that it is named as the view sent named it, else the answer's.
std::uint32_t IdFor(const Computer* sent, const Space& answered) {
  const SpacePtr before =
      answered.SpaceVolume ? VolumeOfStrid(sent, answered.SpaceVolume->Strid) : nullptr;
  return before ? before->ID : answered.ID;
}

/// The volume that a change made: a copy of the one answered, its place and the fields that the
/// request sets held to what it asked, in the group that lists its disk.
SpacePtr Made(const Computer* sent, const SpacePtr& result, const Space& into, std::uint64_t start,
              std::uint64_t size) {
  SpacePtr made = Copy(result);
  made->ID = IdFor(sent, *result);
  const std::uint32_t disk = into.SubDisks.front()->DiskID;
  made->SubDisks = {std::make_shared<SubDisk>(SubDisk{disk, start, size})};
  made->Size = size;
  made->PsType = into.PsType;
  made->IsPartOfComposite = into.IsPartOfComposite;
  return made;
}

std::uint32_t SectorSizeOf(const Computer& machine, std::uint32_t disk) {
  for (const auto& each : machine.Disks) {
    if (each && each->ID == disk)
      return each->SectorSize;
  }
  return 0;
}

/// The block size of a file system laid anew, which is the service's: a power of two, the one
/// answered where it is one, else the one that its count of blocks gives the size, so that a
/// refusal names the field that breaks the bound.
std::uint64_t BlockSizeOf(const FileSystem& laid, std::uint64_t size) {
  const auto power = [](std::uint64_t value) { return value != 0 && (value & (value - 1)) == 0; };
  if (power(laid.BlockSize) || laid.BlockCount == 0 || !power(size / laid.BlockCount))
    return laid.BlockSize;
  return size / laid.BlockCount;
}

/// A new volume laid from a source (put into a free space, or mapped into free room): the source
/// volume as it is, but for what the service alone can know, kept from the answer: the space's
/// ID, `MountStrid` and `FreeSpace`, the volume's number, strid, GUID and device path, and the
/// counts and names for people of the file system laid. Its file system is the one already
/// implied (the one asked, else the source's), of its new size, on the sectors of its disk.
void HoldLaid(Space& made, const Space& source, std::uint32_t sectorSize) {
  if (!made.SpaceVolume || !source.SpaceVolume)
    return;
  const Volume answered = *made.SpaceVolume;
  made.DisplayName = source.DisplayName;
  made.FreeSpace = std::min(made.FreeSpace, made.Size);
  made.MountID = 0;
  auto volume = std::make_shared<Volume>(*source.SpaceVolume);
  volume->Number = answered.Number;
  volume->Strid = answered.Strid;
  volume->VolumeGuid = answered.VolumeGuid;
  volume->DevicePath = answered.DevicePath;
  volume->TypeShort = answered.TypeShort;
  // The sectors of its disk, where the answer tells any.
  volume->SectorSize = answered.SectorSize == 0 ? 0 : sectorSize;
  volume->VolumeFileSystem = nullptr;
  if (answered.VolumeFileSystem) {
    const FileSystem& there = *answered.VolumeFileSystem;
    auto system = source.SpaceVolume->VolumeFileSystem
                      ? std::make_shared<FileSystem>(*source.SpaceVolume->VolumeFileSystem)
                      : std::make_shared<FileSystem>();
    system->FSType = there.FSType;
    system->FSTypeHuman = there.FSTypeHuman;
    system->Size = made.Size;
    system->BlockSize = BlockSizeOf(there, made.Size);
    system->BlockCount = system->BlockSize ? made.Size / system->BlockSize : 0;
    system->FreeBlockCount = std::min(there.FreeBlockCount, system->BlockCount);
    volume->VolumeFileSystem = std::move(system);
  }
  made.SpaceVolume = std::move(volume);
}

/// What a context asks of a volume beside its place, size and file system: its label (its file
/// system's `Label`, the volume's `HumanName` and the space's `DisplayName`), its letter and its
/// flags, each where asked.
void GiveAsked(Space& space, const Context& context) {
  if (!space.SpaceVolume)
    return;
  Volume& volume = *space.SpaceVolume;
  if (context.Label) {
    space.DisplayName = *context.Label;
    volume.HumanName = *context.Label;
    if (volume.VolumeFileSystem)
      volume.VolumeFileSystem->Label = *context.Label;
  }
  if (context.Letter)
    volume.Letter = Text(1, static_cast<char16_t>(*context.Letter));
  const auto flag = [](bool& field, const std::optional<bool>& asked) {
    if (asked)
      field = *asked;
  };
  flag(volume.IsActive, context.Active);
  flag(volume.IsPrimary, context.Primary);
  flag(volume.IsBoot, context.Boot);
  flag(volume.IsSystem, context.System);
}

/// A volume that a creation made, on the disk of `into`: empty, and nothing but what the context
/// asks (its place, size, file system, label, letter and flags), on the sectors of its disk, with
/// what the service alone can know taken from the answer within its bounds: the space's ID and
/// `MountStrid`, the bytes that it counts free up to its size, the volume's number, strid, GUID
/// (carried by no other volume), device path and whether it is primary where none is asked, and
/// its file system's block size (its count of blocks then its size in them), free blocks up to
/// that count and names for people. A bound broken is taken at the bound, so that the comparison
/// names the field and both values.
SpacePtr Created(const Computer& sent, const Computer& answered, const Space& placed,
                 const Space& into, std::uint64_t start, std::uint64_t size,
                 const Context& context) {
  const std::uint32_t disk = into.SubDisks.front()->DiskID;
  auto made = std::make_shared<Space>();
  made->ID = IdFor(&sent, placed);
  made->Size = size;
  made->SubDisks = {std::make_shared<SubDisk>(SubDisk{disk, start, size})};
  made->GroupID = placed.GroupID;
  made->PsType = into.PsType;
  made->IsPartOfComposite = into.IsPartOfComposite;
  made->FreeSpace = std::min(placed.FreeSpace, size);
  made->MountStrid = placed.MountStrid;
  const Volume& there = *placed.SpaceVolume;
  auto volume = std::make_shared<Volume>();
  volume->Number = there.Number;
  volume->Strid = there.Strid;
  volume->DevicePath = there.DevicePath;
  volume->TypeShort = there.TypeShort;
  volume->IsPrimary = there.IsPrimary;
  volume->SectorSize = there.SectorSize == 0 ? 0 : SectorSizeOf(sent, disk);
  bool shared = false;
  ForEachSpace(answered, [&](const SpacePtr& space, const DiskGroup&) {
    shared = shared || (space.get() != &placed && space->SpaceVolume &&
                        space->SpaceVolume->VolumeGuid == there.VolumeGuid);
  });
  if (!shared || there.VolumeGuid == Common::Guid{})
    volume->VolumeGuid = there.VolumeGuid;
  if (there.VolumeFileSystem) {
    const FileSystem& laid = *there.VolumeFileSystem;
    auto system = std::make_shared<FileSystem>();
    system->Size = size;
    system->BlockSize = BlockSizeOf(laid, size);
    system->BlockCount = system->BlockSize ? size / system->BlockSize : 0;
    system->FreeBlockCount = std::min(laid.FreeBlockCount, system->BlockCount);
    system->FSType = context.FileSystemType.value_or(laid.FSType);
    system->FSTypeHuman = laid.FSTypeHuman;
    volume->VolumeFileSystem = std::move(system);
  } else if (context.FileSystemType) {
    volume->VolumeFileSystem =
        std::make_shared<FileSystem>(FileSystem{.Size = size, .FSType = *context.FileSystemType});
  }
  made->SpaceVolume = std::move(volume);
  GiveAsked(*made, context);
  return made;
}

Room PiecesOf(const Space& space, std::uint32_t disk) {
  Room room;
  AddPieces(room, space, disk);
  return room;
}

/// The source as the backup holds it is the service's to tell, but not what ties its items
/// together: each disk is the one of its strid that a group lists, of that group and that ID (on
/// the group's copy too), its own pieces lie on it, and a space of one piece is as large as it.
/// Disks that carry one ID twice keep their IDs and pieces, for the commands' lookups to refuse,
/// naming both.
void TieSource(Computer& source) {
  std::set<std::uint32_t> ids;
  const bool twins = std::ranges::any_of(source.Disks, [&](const std::shared_ptr<Disk>& disk) {
    return disk && !ids.insert(disk->ID).second;
  });
  for (const auto& group : source.Groups) {
    for (const auto& member : group ? group->Disks : std::vector<std::shared_ptr<Disk>>()) {
      if (member)
        member->GroupID = group->ID;
    }
  }
  for (const auto& disk : source.Disks) {
    if (!disk)
      continue;
    for (const auto& group : source.Groups) {
      for (const auto& member : group ? group->Disks : std::vector<std::shared_ptr<Disk>>()) {
        if (member && member->Strid == disk->Strid && member->NtNumber == disk->NtNumber) {
          disk->ID = twins ? disk->ID : member->ID;
          disk->GroupID = group->ID;
        }
      }
    }
    for (const auto& piece : twins ? std::vector<std::shared_ptr<SubDisk>>() : disk->SubDisks) {
      if (piece)
        piece->DiskID = disk->ID;
    }
  }
  ForEachSpace(source, [](const SpacePtr& space, const DiskGroup&) {
    if (space->SubDisks.size() == 1 && space->SubDisks.front())
      space->Size = space->SubDisks.front()->Size;
  });
}

/// A space of the source numbered as one of its groups, with which spaces share one count.
Text SpaceNumberedAsGroup(const Computer& source) {
  Text found;
  ForEachSpace(source, [&](const SpacePtr& space, const DiskGroup&) {
    for (const auto& group : source.Groups) {
      if (!found.empty() || !group || group->ID != space->ID)
        continue;
      const SubDisk* first = space->SubDisks.empty() ? nullptr : space->SubDisks.front().get();
      const Text name = space->SpaceVolume
                            ? Format(Msg::NewViewItemVolume, space->SpaceVolume->Strid, space->ID)
                            : Format(Msg::NewViewItemFree, space->ID, first ? first->DiskID : 0,
                                     first ? first->Start : 0);
      Text disks;
      for (const auto& member : group->Disks)
        disks +=
            (disks.empty() ? u"" : u", ") + Common::Utf8ToUtf16(Decimal(member ? member->ID : 0));
      found =
          Format(Msg::NewViewSpaceIdShared, Format(Msg::NewViewItemOfSource, name), space->ID,
                 Format(Msg::NewViewItemOfSource, Format(Msg::NewViewItemGroup, group->ID, disks)));
    }
  });
  return found;
}

// The plan's lines.

template <typename Value>
std::string Word(std::string_view name, const std::optional<Value>& value) {
  return value ? " " + std::string(name) + "=" + Decimal(*value) : "";
}

std::string ApplyLine(const Context& asked, const std::optional<std::uint32_t>& result) {
  return "Apply code=" + Decimal(asked.Code) + Word("target", asked.TargetSpaceId) +
         Word("source", asked.SourceSpaceId) + Word("offset", asked.Offset) +
         Word("size", asked.Size) +
         (asked.FileSystemType ? " fs=" + Common::Utf16ToUtf8(*asked.FileSystemType) : "") +
         Word("result", result);
}

/// The ID of the source at that place of a mapping: the one that its context names, which the
/// request has held to the place, else the one sent there.
std::optional<std::uint32_t> SourceAt(const View& sent, const std::list<Object>& sources,
                                      std::size_t place, const Context* context) {
  if (context && context->SourceSpaceId)
    return context->SourceSpaceId;
  if (place >= sources.size())
    return std::nullopt;
  const Object& object = *std::next(sources.begin(), static_cast<std::ptrdiff_t>(place));
  if (object.ID)
    return object.ID;
  if (const Computer* source = sent.Source.get()) {
    for (const auto& disk : source->Disks) {
      if (disk && disk->Strid == object.Strid)
        return disk->ID;
    }
    if (const SpacePtr space = VolumeOfStrid(source, object.Strid))
      return space->ID;
  }
  return std::nullopt;
}

std::string Mapped(const std::optional<std::uint32_t>& from,
                   const std::optional<std::uint32_t>& to) {
  const std::string source = from ? Decimal(*from) : "?";
  return to ? " " + source + "->" + Decimal(*to) : " " + source;
}

// The disks, which no change renumbers, resizes or moves out of its group.

std::vector<const Disk*> DisksOfId(const Computer& machine, std::uint32_t id) {
  std::vector<const Disk*> found;
  for (const auto& disk : machine.Disks) {
    if (disk && disk->ID == id)
      found.push_back(disk.get());
  }
  return found;
}

/// The number, strid and size of a disk, which a change keeps.
std::tuple<std::uint32_t, std::u16string, std::uint64_t> Shape(const Disk& disk) {
  return {disk.NtNumber, disk.Strid, disk.Size};
}

/// The shapes of the disks of the ID, in order, for comparing those of two views.
std::vector<std::tuple<std::uint32_t, std::u16string, std::uint64_t>> ShapesOf(
    const std::vector<const Disk*>& disks) {
  std::vector<std::tuple<std::uint32_t, std::u16string, std::uint64_t>> shapes;
  shapes.reserve(disks.size());
  for (const Disk* disk : disks)
    shapes.push_back(Shape(*disk));
  std::ranges::sort(shapes);
  return shapes;
}

/// The group that the disk names, if the machine holds it.
const DiskGroup* GroupOf(const Computer& machine, const Disk& disk) {
  const auto group = std::ranges::find_if(
      machine.Groups, [&](const auto& each) { return each && each->ID == disk.GroupID; });
  return group == machine.Groups.end() ? nullptr : group->get();
}

bool IsInItsGroup(const Computer& machine, const Disk& disk) {
  const DiskGroup* group = disk.GroupID == 0 ? nullptr : GroupOf(machine, disk);
  return group && std::ranges::any_of(group->Disks, [&](const auto& member) {
           return member && member->ID == disk.ID;
         });
}

/// The disk's group is in the view, and lists the disk.
void RequireInItsGroup(const Computer& machine, const Disk& disk, const std::u16string& asked) {
  if (disk.GroupID == 0)
    return;
  const DiskGroup* group = GroupOf(machine, disk);
  // The GroupID that the change implies is that of the group that lists the disk.
  const DiskGroup* listing = GroupListing(machine, disk.ID);
  const Text implied = listing ? Format(u"{0}", listing->ID) : Format(Msg::NewViewValueNone);
  if (!group)
    Refuse(asked, Format(Msg::NewViewGroupMissing, disk.NtNumber, disk.ID, disk.GroupID, implied));
  std::u16string listed;
  for (const auto& member : group->Disks) {
    if (!member)
      continue;
    if (member->ID == disk.ID)
      return;
    listed += (listed.empty() ? u"" : u", ") + Format(Msg::NewViewDiskId, member->ID);
  }
  Refuse(asked, Format(Msg::NewViewGroupElsewhere, disk.NtNumber, disk.ID, disk.GroupID,
                       listed.empty() ? Format(Msg::NewViewNoDisk) : listed, implied));
}

/// Each disk that the computer sent held in its group, under an ID of its own, is in its group in
/// the answer too. A change may renumber the groups, but a disk that names a group which the
/// answer does not hold, or one that lists other disks, has had its layout moved from under it:
/// the groups may have traded places between the machine and the backup, and a volume found on
/// the disk next would be one of the other's.
void RequireGroupsKept(const Computer* before, const Computer* now, const std::u16string& asked) {
  if (!before || !now)
    return;
  for (const auto& planned : before->Disks) {
    if (!planned || DisksOfId(*before, planned->ID).size() != 1 || !IsInItsGroup(*before, *planned))
      continue;
    const std::vector<const Disk*> found = DisksOfId(*now, planned->ID);
    if (found.size() == 1)
      RequireInItsGroup(*now, *found.front(), asked);
  }
}

/// The view answered holds a machine, and every disk of the one sent as it was, and no other. Where
/// the view sent held two disks of one ID, the answer holds them as they were: which of them a
/// command means is for its own lookup to refuse, naming both. The disks stay in their groups, in
/// the machine and in the backup.
void RequireDisksKept(const View* sent, const View* answered, const std::u16string& asked) {
  if (!answered || !answered->Target)
    Refuse(asked, Format(Msg::NewViewNoMachine));
  const Computer& now = *answered->Target;
  const Computer* before = sent ? sent->Target.get() : nullptr;
  if (!before)
    return;
  for (const auto& planned : before->Disks) {
    if (!planned)
      continue;
    const std::vector<const Disk*> found = DisksOfId(now, planned->ID);
    if (found.empty()) {
      const Text missing = Format(Msg::NewViewDiskMissing, planned->NtNumber, planned->ID,
                                  planned->Strid, planned->Size);
      // A disk of the same shape under a number that the view sent did not hold stands in its
      // place.
      for (const auto& disk : now.Disks) {
        if (disk && disk->ID != planned->ID && Shape(*disk) == Shape(*planned))
          Refuse(asked, Format(Msg::NewViewDiskInItsPlace, missing, disk->ID, planned->ID));
      }
      Refuse(asked, missing);
    }
    const std::vector<const Disk*> kept = DisksOfId(*before, planned->ID);
    if (found.size() != kept.size())
      Refuse(asked, Format(Msg::NewViewDiskTwice, planned->ID, found.size()));
    if (kept.size() > 1) {
      if (ShapesOf(found) != ShapesOf(kept))
        Refuse(asked, Format(Msg::NewViewDiskTwice, planned->ID, found.size()));
      continue;
    }
    const Disk& disk = *found.front();
    if (Shape(*planned) != Shape(disk)) {
      const Text both = Format(Msg::NewViewDiskChanged, planned->NtNumber, planned->ID,
                               planned->Strid, planned->Size, disk.NtNumber, disk.Strid, disk.Size);
      if (planned->NtNumber != disk.NtNumber)
        Refuse(asked, Format(Msg::NewViewDiskFieldOther, both, u"NtNumber",
                             Format(u"{0}", disk.NtNumber), Format(u"{0}", planned->NtNumber)));
      if (planned->Strid != disk.Strid)
        Refuse(asked, Format(Msg::NewViewDiskFieldOther, both, u"Strid", u"'" + disk.Strid + u"'",
                             u"'" + planned->Strid + u"'"));
      Refuse(asked, Format(Msg::NewViewDiskFieldOther, both, u"Size", Format(u"{0}", disk.Size),
                           Format(u"{0}", planned->Size)));
    }
  }
  for (const auto& disk : now.Disks) {
    if (disk && DisksOfId(*before, disk->ID).empty())
      Refuse(asked,
             Format(Msg::NewViewDiskAdded, disk->NtNumber, disk->ID, disk->Strid, disk->Size));
  }
  RequireGroupsKept(before, &now, asked);
  RequireGroupsKept(sent->Source.get(), answered->Source.get(), asked);
}

// Refusals.

/// How much a difference tells of what went wrong: an item under another number of its own
/// first (which leaves what names it unmatched), then volumes come and gone (or twins changed),
/// then volumes changed, then anything else, each in the order of the views.
int Telling(const Difference& difference) {
  // Of two items of one number, the one that kept its number is told after the other.
  if (difference.What == Difference::Kind::Changed && difference.Field == "ID" &&
      difference.Item.Kind != ItemKind::Disk)
    return difference.Answered.starts_with(u"'" + difference.Sent + u",") ? 1 : 0;
  if (difference.Item.Kind != ItemKind::Space || !difference.Item.HoldsVolume)
    return 4;
  return difference.What == Difference::Kind::Changed && !difference.Field.empty() ? 3 : 2;
}

/// A space listed at another place moves those beside it as well: the one that moved the most
/// is told, and the one in the place that it left where two traded places.
std::optional<Text> PlaceRefusal(const ViewDifference& all, const Difference& first) {
  if (first.Field != "PlaceInGroup")
    return std::nullopt;
  const auto moved = [](const Difference& each) {
    const auto number = [](const Text& text) {
      try {
        return std::stoll(Common::Utf16ToUtf8(text));
      } catch (const std::exception&) {
        return 0LL;
      }
    };
    return std::llabs(number(each.Answered) - number(each.Sent));
  };
  std::vector<const Difference*> places;
  for (const Difference& each : all.Items) {
    if (each.Field == "PlaceInGroup" && each.Item.Machine == first.Item.Machine)
      places.push_back(&each);
  }
  const auto most =
      std::ranges::max_element(places, {}, [&](const Difference* each) { return moved(*each); });
  const Difference& told = **most;
  const Text text =
      Format(Msg::NewViewItemChanged, told.Item.Name, told.Field, told.Answered, told.Sent);
  for (const Difference* each : places) {
    if (each != &told && moved(*each) == moved(told) && each->Answered == told.Sent)
      return Format(Msg::NewViewAnd, text,
                    Format(Msg::NewViewItemChanged, each->Item.Name, each->Field, each->Answered,
                           each->Sent));
  }
  return text;
}

/// The space of an item of a difference, in the view expected or in the view answered.
SpacePtr SpaceOfItem(const View& view, const ViewItem& item, std::uint32_t id) {
  if (item.Kind != ItemKind::Space)
    return nullptr;
  return OneSpace(item.Machine == Side::Target ? view.Target.get() : view.Source.get(), id);
}

/// A disk gone, where one of the same number, strid and size under another ID stands in its place.
std::optional<Text> DiskInPlaceOf(const View& expected, const View& answered,
                                  const ViewDifference& all, const Difference& difference,
                                  const Text& told) {
  const bool removed = difference.What == Difference::Kind::Removed;
  const auto diskOf = [](const View& view, const ViewItem& item) -> const Disk* {
    const Computer* machine = item.Machine == Side::Target ? view.Target.get() : view.Source.get();
    return item.Disks.empty() ? nullptr : FindDisk(machine, item.Disks.front());
  };
  const Disk* one = diskOf(removed ? expected : answered, difference.Item);
  if (!one)
    return std::nullopt;
  for (const Difference& each : all.Items) {
    if (each.Item.Kind != ItemKind::Disk || each.Item.Machine != difference.Item.Machine ||
        each.What != (removed ? Difference::Kind::Added : Difference::Kind::Removed))
      continue;
    const Disk* other = diskOf(removed ? answered : expected, each.Item);
    if (!other || other->NtNumber != one->NtNumber || other->Strid != one->Strid ||
        other->Size != one->Size)
      continue;
    const Disk& implied = removed ? *one : *other;
    const Disk& held = removed ? *other : *one;
    return Format(removed ? Msg::NewViewInItsPlace : Msg::NewViewInPlaceOf, told, each.Item.Name,
                  u"ID", Format(u"{0}", held.ID), Format(u"{0}", implied.ID));
  }
  return std::nullopt;
}

/// Where the answer holds a space that the change does not imply, in the place of one that it
/// implies (a volume under another strid, a free space moved), the two told as one item changed:
/// the first field in which they differ, but for the numbers that a change may give anew.
std::optional<Text> InPlaceOf(const View& expected, const View& answered, const ViewDifference& all,
                              const Difference& difference, const Text& told) {
  if (difference.What == Difference::Kind::Changed)
    return std::nullopt;
  const bool removed = difference.What == Difference::Kind::Removed;
  if (difference.Item.Kind == ItemKind::Disk)
    return DiskInPlaceOf(expected, answered, all, difference, told);
  if (difference.Item.Kind != ItemKind::Space)
    return std::nullopt;
  const auto firstPiece = [](const SpacePtr& space) {
    const SubDisk* piece =
        space && !space->SubDisks.empty() ? space->SubDisks.front().get() : nullptr;
    return piece ? std::optional(std::pair(piece->DiskID, piece->Start)) : std::nullopt;
  };
  const auto spaceOf = [&](const Difference& each) {
    return each.What == Difference::Kind::Removed
               ? SpaceOfItem(expected, each.Item, each.Item.SentId)
               : SpaceOfItem(answered, each.Item, each.Item.AnsweredId);
  };
  const SpacePtr one = spaceOf(difference);
  std::vector<const Difference*> others;
  for (const Difference& each : all.Items) {
    if (each.Item.Kind == ItemKind::Space && each.Item.Machine == difference.Item.Machine &&
        each.What == (removed ? Difference::Kind::Added : Difference::Kind::Removed))
      others.push_back(&each);
  }
  // The one that lies where it lay, else the one of its size that holds a volume as it did.
  const Difference* other = others.size() == 1 ? others.front() : nullptr;
  for (const Difference* each : others) {
    const SpacePtr space = spaceOf(*each);
    if (!other && one && space && space->Size == one->Size &&
        !space->SpaceVolume == !one->SpaceVolume)
      other = each;
  }
  for (const Difference* each : others) {
    if (firstPiece(one) && firstPiece(spaceOf(*each)) == firstPiece(one))
      other = each;
  }
  const SpacePtr two = other ? spaceOf(*other) : nullptr;
  if (!one || !two)
    return std::nullopt;
  const SpacePtr& implied = removed ? one : two;
  const SpacePtr& held = removed ? two : one;
  Por::Unit before = Por::Serialization::SerializeToUnit(*implied);
  Por::Unit now = Por::Serialization::SerializeToUnit(*held);
  for (const Por::Name number : {"ID", "GroupID"}) {
    before.DeleteProperty(number);
    now.DeleteProperty(number);
  }
  // What tells the two apart first: a volume for free room, another strid, another place.
  static const std::vector<std::string> telling = {"SpaceVolume", "SpaceVolume.Strid",
                                                   "SubDisks.0.DiskID", "SubDisks.0.Start"};
  std::optional<std::tuple<std::size_t, std::string, Text, Text>> first;
  CompareFields(before, now, [&](std::string field, Text wanted, Text got) {
    const std::size_t rank =
        static_cast<std::size_t>(std::ranges::find(telling, field) - telling.begin());
    if (!first || rank < std::get<0>(*first))
      first.emplace(rank, std::move(field), std::move(got), std::move(wanted));
  });
  if (!first)
    return std::nullopt;
  const auto& [rank, field, got, wanted] = *first;
  return Format(removed ? Msg::NewViewInItsPlace : Msg::NewViewInPlaceOf, told, other->Item.Name,
                field, got, wanted);
}

/// Of a free space gone that the change implies, the space that the answer starts where that
/// room ends: moved on into the room, which then no space lists.
std::optional<Text> SpaceBehindRoom(const View& expected, const View& answered,
                                    const Difference& difference, const Text& told) {
  if (difference.Item.Kind != ItemKind::Space || difference.Item.HoldsVolume)
    return std::nullopt;
  const bool target = difference.Item.Machine == Side::Target;
  // A free space that the change implies may have no number yet: it is known by its name.
  SpacePtr room;
  const Computer* implied = target ? expected.Target.get() : expected.Source.get();
  for (const auto& group : implied ? implied->Groups : std::vector<std::shared_ptr<DiskGroup>>()) {
    for (const auto& space : group ? group->Spaces : std::vector<SpacePtr>()) {
      if (!space || space->SpaceVolume || space->SubDisks.size() != 1 || !space->SubDisks.front())
        continue;
      const SubDisk& piece = *space->SubDisks.front();
      const Text name = Format(Msg::NewViewItemFree, space->ID, piece.DiskID, piece.Start);
      if ((target ? name : Format(Msg::NewViewItemOfSource, name)) == difference.Item.Name)
        room = space;
    }
  }
  if (!room)
    return std::nullopt;
  const SubDisk& gap = *room->SubDisks.front();
  const Computer* now = target ? answered.Target.get() : answered.Source.get();
  for (const auto& group : now ? now->Groups : std::vector<std::shared_ptr<DiskGroup>>()) {
    for (const auto& space : group ? group->Spaces : std::vector<SpacePtr>()) {
      for (std::size_t i = 0; space && i < space->SubDisks.size(); ++i) {
        const SubDisk* piece = space->SubDisks[i].get();
        if (!piece || piece->DiskID != gap.DiskID || piece->Start != gap.Start + gap.Size)
          continue;
        const SubDisk* first = space->SubDisks.front().get();
        Text name = space->SpaceVolume
                        ? Format(Msg::NewViewItemVolume, space->SpaceVolume->Strid, space->ID)
                        : Format(Msg::NewViewItemFree, space->ID, first ? first->DiskID : 0,
                                 first ? first->Start : 0);
        if (!target)
          name = Format(Msg::NewViewItemOfSource, name);
        return Format(Msg::NewViewSpaceBehindRoom, told, name, i, piece->Start, gap.Start);
      }
    }
  }
  return std::nullopt;
}

/// Of a disk gone, the disk of the same shape that the answer holds under another number in its
/// place, which may make twins of another disk that the lookups then refuse.
std::optional<Text> DiskInItsPlace(const View& sent, const View& answered,
                                   const Difference& difference, const Text& told) {
  if (difference.Item.Kind != ItemKind::Disk || difference.Item.Disks.size() != 1)
    return std::nullopt;
  const bool target = difference.Item.Machine == Side::Target;
  const Computer* before = target ? sent.Target.get() : sent.Source.get();
  const Computer* now = target ? answered.Target.get() : answered.Source.get();
  if (!before || !now)
    return std::nullopt;
  const std::uint32_t id = difference.Item.Disks.front();
  const std::vector<const Disk*> planned = DisksOfId(*before, id);
  if (planned.size() != 1)
    return std::nullopt;
  for (const auto& disk : now->Disks) {
    if (disk && disk->ID != id && Shape(*disk) == Shape(*planned.front()))
      return Format(Msg::NewViewDiskInItsPlace, told, disk->ID, id);
  }
  return std::nullopt;
}

Text Refusal(const View& sent, const View& expectedView, const View& answered,
             const ViewDifference& implied, const ViewDifference& all,
             const Difference& difference) {
  if (std::optional<Text> place = PlaceRefusal(all, difference))
    return *place;
  // Two items that the answer numbers alike: which of them took the other's number is not to be
  // told, and both are named.
  if (difference.What == Difference::Kind::Changed && difference.Field == "ID") {
    for (const Difference& each : all.Items) {
      if (&each != &difference && each.What == Difference::Kind::Changed && each.Field == "ID" &&
          each.Answered == difference.Answered && each.Item.Name != difference.Item.Name)
        return Format(
            Msg::NewViewAnd,
            Format(Msg::NewViewItemChanged, difference.Item.Name, difference.Field,
                   difference.Answered, difference.Sent),
            Format(Msg::NewViewItemChanged, each.Item.Name, each.Field, each.Answered, each.Sent));
    }
  }
  const std::string& field = difference.Field;
  const auto isImplied = [&](const Difference& each) {
    return each.Item.Name == difference.Item.Name &&
           (each.What == Difference::Kind::Added || each.Field == field ||
            field.starts_with(each.Field + ".") || each.Field.starts_with(field + "."));
  };
  switch (difference.What) {
    case Difference::Kind::Added: {
      const Computer* machine =
          difference.Item.Machine == Side::Target ? answered.Target.get() : answered.Source.get();
      const SpacePtr space = difference.Item.Kind == ItemKind::Space && difference.Item.HoldsVolume
                                 ? OneSpace(machine, difference.Item.AnsweredId)
                                 : nullptr;
      const Computer* before =
          difference.Item.Machine == Side::Target ? sent.Target.get() : sent.Source.get();
      const Text told =
          space && space->SpaceVolume && VolumeOfStrid(before, space->SpaceVolume->Strid)
              ? Format(Msg::NewViewItemNotLeft, difference.Item.Name)
              : Format(Msg::NewViewItemAdded, difference.Item.Name);
      return InPlaceOf(expectedView, answered, all, difference, told).value_or(told);
    }
    case Difference::Kind::Removed: {
      const Text told = Format(std::ranges::any_of(implied.Items,
                                                   [&](const Difference& each) {
                                                     return each.What == Difference::Kind::Added &&
                                                            each.Item.Name == difference.Item.Name;
                                                   })
                                   ? Msg::NewViewItemImpliedMissing
                                   : Msg::NewViewItemRemoved,
                               difference.Item.Name);
      if (std::optional<Text> renumbered = DiskInItsPlace(sent, answered, difference, told))
        return *renumbered;
      if (std::optional<Text> behind = SpaceBehindRoom(expectedView, answered, difference, told))
        return *behind;
      return InPlaceOf(expectedView, answered, all, difference, told).value_or(told);
    }
    case Difference::Kind::Changed:
      break;
  }
  if (difference.Field.empty())
    return Format(Msg::NewViewTwinsChanged, difference.Item.Name, difference.Sent,
                  difference.Answered);
  return Format(std::ranges::any_of(implied.Items, isImplied) ? Msg::NewViewItemImplied
                                                              : Msg::NewViewItemChanged,
                difference.Item.Name, difference.Field, difference.Answered, difference.Sent);
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t gap = line.find(' ');
    words.push_back(line.substr(0, gap));
    line = gap == line.npos ? std::string_view() : line.substr(gap + 1);
  }
  return words;
}

/// The lines of a plan, each without its line feed; a last line that none ends as well.
std::vector<std::string> LinesOf(std::string_view plan) {
  std::vector<std::string> lines;
  while (!plan.empty()) {
    const std::size_t end = plan.find('\n');
    lines.emplace_back(plan.substr(0, end));
    plan = end == plan.npos ? std::string_view() : plan.substr(end + 1);
  }
  return lines;
}

/// A line as a refusal shows it: quoted, or "nothing" where there is none.
Text Quoted(const std::string* line) {
  return line ? u"'" + Common::Utf8ToUtf16(*line) + u"'" : Format(Msg::NewViewValueNone);
}

/// The first word in which the line answered differs from the line expected, if any.
Text WordsOf(const std::string* got, const std::string* wanted) {
  if (!got || !wanted)
    return {};
  const std::vector<std::string_view> one = Words(*got);
  const std::vector<std::string_view> other = Words(*wanted);
  for (std::size_t w = 0; w < std::min(one.size(), other.size()); ++w) {
    if (one[w] != other[w])
      return Format(Msg::NewViewPlanLineWord, w + 1, std::string(one[w]), std::string(other[w]));
  }
  return {};
}

/// The plan answered is the plan sent followed by the lines expected, byte for byte.
void RequirePlan(const View& sent, const View& answered, const Expectation& expected) {
  const std::string& plan = answered.Script;
  if (!plan.starts_with(sent.Script)) {
    // The first line in which the plan answered leaves the plan sent.
    const std::vector<std::string> was = LinesOf(sent.Script);
    const std::vector<std::string> is = LinesOf(plan);
    std::size_t at = 0;
    while (at < was.size() && at < is.size() && was[at] == is[at])
      ++at;
    const std::string* got = at < is.size() ? &is[at] : nullptr;
    const std::string* wanted = at < was.size() ? &was[at] : nullptr;
    Refuse(expected.Asked,
           Format(Msg::NewViewPlanRewritten) + Format(Msg::NewViewPlanLineSent, at + 1, Quoted(got),
                                                      Quoted(wanted), WordsOf(got, wanted)));
  }
  std::string_view rest = std::string_view(plan).substr(sent.Script.size());
  std::vector<std::string_view> lines;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == rest.npos)
      Refuse(expected.Asked, Format(Msg::NewViewPlanUnended, std::string(rest)));
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line(lines[i]);
    const std::string* wanted = i < expected.Lines.size() ? &expected.Lines[i] : nullptr;
    if (wanted && line == *wanted)
      continue;
    const std::vector<std::string_view> got = Words(line);
    const std::vector<std::string_view> want =
        wanted ? Words(*wanted) : std::vector<std::string_view>();
    if (got.empty() || want.empty() || got.front() != want.front())
      Refuse(expected.Asked,
             Format(Msg::NewViewPlanLineOther, line) +
                 Format(Msg::NewViewPlanLineImplied, Quoted(wanted), WordsOf(&line, wanted)));
    for (std::size_t w = 0; w < std::max(got.size(), want.size()); ++w) {
      const std::string one = w < got.size() ? std::string(got[w]) : std::string();
      const std::string other = w < want.size() ? std::string(want[w]) : std::string();
      if (one != other)
        Refuse(expected.Asked, Format(Msg::NewViewPlanWord, line, w + 1, one, other) +
                                   Format(Msg::NewViewPlanLineImplied, Quoted(wanted), Text()));
    }
  }
  if (lines.size() < expected.Lines.size())
    Refuse(expected.Asked,
           lines.empty()
               ? Format(Msg::NewViewNothingPlanned) +
                     Format(Msg::NewViewPlanLineImplied, Quoted(&expected.Lines[0]), Text())
               : Format(Msg::NewViewPlanLineMissing, expected.Lines[lines.size()]) +
                     Format(Msg::NewViewPlanLineImplied, Quoted(&expected.Lines[lines.size()]),
                            Text()));
}

// The kinds of change.

/// Where a context of a mapping names the space of the view sent that it maps onto, its result
/// is that space's volume, or a new volume inside that free space; what breaks that, if anything.
Text OffTarget(const View& sent, const Context& context, const Space& placed,
               const Space* existing) {
  if (!context.TargetSpaceId || !context.ResultPartitionId)
    return {};
  const std::uint32_t result = *context.ResultPartitionId;
  const Text& strid = placed.SpaceVolume->Strid;
  const SpacePtr onto = OneSpace(sent.Target.get(), *context.TargetSpaceId);
  if (!onto || onto->SubDisks.empty() || !onto->SubDisks.front())
    return Format(Msg::NewViewMappedOntoNothing, result, strid, *context.TargetSpaceId);
  if (onto->SpaceVolume)
    return existing && existing->ID == onto->ID
               ? Text()
               : Format(Msg::NewViewResultOther, result, strid, onto->ID, onto->SpaceVolume->Strid);
  if (existing)
    return Format(Msg::NewViewResultNotNew, result, strid);
  const SubDisk& room = *onto->SubDisks.front();
  const SubDisk* piece = placed.SubDisks.size() == 1 ? placed.SubDisks.front().get() : nullptr;
  const bool inside = onto->SubDisks.size() == 1 && piece && piece->DiskID == room.DiskID &&
                      piece->Start >= room.Start && piece->Size <= room.Size &&
                      piece->Start - room.Start <= room.Size - piece->Size;
  return inside ? Text()
                : Format(Msg::NewViewResultOutside, result, onto->ID, room.DiskID, room.Start,
                         room.Start + room.Size);
}

}  // namespace

/// Of the volumes copied that no volume laid on the target stands for, by their sizes, the spaces
/// of the target of those sizes that the answer holds without a volume.
Text CopiesCleared(const Computer* answered, std::uint32_t target,
                   const std::vector<SpacePtr>& copied, const std::vector<SpacePtr>& laid) {
  std::vector<SpacePtr> unlaid = copied;
  for (const SpacePtr& space : laid) {
    const auto same = std::ranges::find_if(
        unlaid, [&](const SpacePtr& each) { return each->Size == space->Size; });
    if (same != unlaid.end())
      unlaid.erase(same);
  }
  Text told;
  for (const auto& group :
       answered ? answered->Groups : std::vector<std::shared_ptr<DiskGroup>>()) {
    for (const auto& space : group ? group->Spaces : std::vector<SpacePtr>()) {
      if (!space || space->SpaceVolume || space->SubDisks.empty() || !space->SubDisks.front() ||
          space->SubDisks.front()->DiskID != target)
        continue;
      const auto copy = std::ranges::find_if(
          unlaid, [&](const SpacePtr& each) { return each->Size == space->Size; });
      if (copy == unlaid.end())
        continue;
      told += Format(Msg::NewViewCopyCleared, space->ID, (*copy)->SpaceVolume->Strid);
      unlaid.erase(copy);
    }
  }
  return told;
}

Expectation ExpectationOf(const View& sent, const View& answered, const DiskCopy& change) {
  Expectation expected{.Asked = ChangeAsked(&sent, change),
                       .Lines = {"CopyDisk " + Decimal(change.Source) + " " +
                                 Decimal(change.Target) + (change.MbrOnly ? " mbr" : "")},
                       .Implied = CopyOf(sent)};
  const Computer* source = sent.Source ? sent.Source.get() : sent.Target.get();
  const Disk* from = FindDisk(source, change.Source);
  if (!from)
    return Broken(std::move(expected), Format(Msg::NewViewCopyUnknownDisk, change.Source));
  Computer* target = expected.Implied->Target.get();
  Disk* onto = FindDisk(target, change.Target);
  if (!onto)
    return Broken(std::move(expected), Format(Msg::NewViewCopyUnknownDisk, change.Target));
  ChooseSignature(*target, answered.Target.get(), change.Target);
  if (change.MbrOnly) {
    CopyToGroups(*target, *onto);
    return expected;
  }
  const std::vector<SpacePtr> copied = VolumesOn(source, from->ID);
  const std::vector<SpacePtr> laid = VolumesOn(answered.Target.get(), change.Target);
  if (laid.size() != copied.size())
    return Broken(std::move(expected),
                  Format(Msg::NewViewCopyLayout, laid.size(), onto->NtNumber, onto->ID,
                         from->NtNumber, from->ID, copied.size()) +
                      CopiesCleared(answered.Target.get(), change.Target, copied, laid));
  std::uint64_t used = 0;
  for (const SpacePtr& space : laid)
    used += space->Size;
  if (used > onto->Size)
    return Broken(std::move(expected),
                  Format(Msg::NewViewCopyOverflow, used, onto->NtNumber, onto->ID, onto->Size));

  // The target holds what the source holds, and what it held is gone.
  Room freed;
  for (const SpacePtr& space : VolumesOn(target, change.Target))
    AddPieces(freed, *space, change.Target);
  RemoveSpaces(*target, [&](const Space& space) { return LiesOn(space, change.Target); });
  onto->BaseSchema = from->BaseSchema;
  onto->HasMbr = from->HasMbr;
  CopyToGroups(*target, *onto);
  DiskGroup* group = GroupListing(*target, change.Target);
  const DiskGroup* fromGroup = nullptr;
  for (const auto& each : source->Groups) {
    if (each && ListsDisk(*each, from->ID))
      fromGroup = each.get();
  }
  if (group && fromGroup)
    group->Scheme = fromGroup->Scheme;
  Room taken;
  for (std::size_t i = 0; i < copied.size() && group; ++i) {
    // Its strid, GUID, device path and where it starts are the service's; the rest the source's.
    SpacePtr copy = Copy(copied[i]);
    const Space& answer = *laid[i];
    // Where the request lets it, the service sizes each copy to the target, but never below the
    // bytes that it uses; its free bytes and file system follow its size as a resize has them.
    std::uint64_t resized = 0;
    for (std::size_t p = 0; p < answer.SubDisks.size(); ++p)
      resized += answer.SubDisks[p] ? answer.SubDisks[p]->Size : 0;
    const std::uint64_t used = copy->Size > copy->FreeSpace ? copy->Size - copy->FreeSpace : 0;
    const bool resizing = change.MayResize && answer.SubDisks.size() == copy->SubDisks.size() &&
                          resized != copy->Size && resized >= used;
    for (std::size_t p = 0; p < copy->SubDisks.size(); ++p) {
      SubDisk& piece = *copy->SubDisks[p];
      piece.DiskID = change.Target;
      if (p < answer.SubDisks.size() && answer.SubDisks[p]) {
        piece.Start = answer.SubDisks[p]->Start;
        piece.Size = resizing ? answer.SubDisks[p]->Size : piece.Size;
      }
      taken.emplace_back(piece.Start, piece.Start + piece.Size);
    }
    if (resizing)
      Resize(*copy, resized);
    copy->ID = IdFor(sent.Target.get(), answer);
    copy->MountStrid = answer.MountStrid;
    if (copy->SpaceVolume && answer.SpaceVolume) {
      copy->SpaceVolume->Strid = answer.SpaceVolume->Strid;
      copy->SpaceVolume->VolumeGuid = answer.SpaceVolume->VolumeGuid;
      copy->SpaceVolume->DevicePath = answer.SpaceVolume->DevicePath;
    }
    Insert(*group, std::move(copy));
  }
  if (answered.Target && sent.Target) {
    // The free room of the target is then all of its room that no copy takes.
    LayFreeRoom(*target, *sent.Target, *answered.Target, change.Target, freed, taken);
    Settle(*target, *answered.Target, change.Target);
  }
  return expected;
}

Expectation ExpectationOf(const View& sent, const View& answered, const SpaceDeletion& change) {
  const SpacePtr space = OneSpace(sent.Target.get(), change.Space);
  Expectation expected{.Asked = ChangeAsked(&sent, change),
                       .Lines = {"Delete " + Decimal(change.Space)},
                       .Implied = CopyOf(sent)};
  if (!space || !sent.Target || !answered.Target)
    return expected;
  Computer& target = *expected.Implied->Target;
  RemoveSpaces(target, [&](const Space& each) { return each.ID == change.Space; });
  for (const std::uint32_t disk : DisksUnder(*space)) {
    LayFreeRoom(target, *sent.Target, *answered.Target, disk, PiecesOf(*space, disk), {});
    Settle(target, *answered.Target, disk);
  }
  return expected;
}

Expectation ExpectationOf(const View& sent, const View& answered, const PartitionPlan& change) {
  const Context& context = change.Asked;
  const std::optional<std::uint32_t>& result = change.Answered.ResultPartitionId;
  Expectation expected{.Asked = ChangeAsked(&sent, change), .Implied = CopyOf(sent)};
  // A context that names no space plans nothing.
  if (!context.TargetSpaceId)
    return expected;
  const std::uint32_t into = *context.TargetSpaceId;
  expected.Lines = {ApplyLine(context, result)};
  const SpacePtr asked = OneSpace(sent.Target.get(), into);
  if (!asked || asked->SubDisks.empty() || !asked->SubDisks.front() || !answered.Target)
    return expected;
  Computer& target = *expected.Implied->Target;
  const Computer& now = *answered.Target;
  const SubDisk place = *asked->SubDisks.front();
  const std::uint32_t disk = place.DiskID;
  constexpr std::uint32_t CreateCode = 1;
  constexpr std::uint32_t ReviseCode = 2;
  const bool revision =
      context.Code == ReviseCode || (context.Code != CreateCode && !context.SourceSpaceId);

  if (asked->SpaceVolume && revision) {
    // The volume itself, under its strid, of the size, place and file system asked.
    expected.PlanOptional = true;
    const Text& strid = asked->SpaceVolume->Strid;
    Text broken;
    const SpacePtr placed = result ? ResultOf(answered, *result, broken) : nullptr;
    if (!broken.empty())
      return Broken(std::move(expected), broken);
    if (placed && placed->SpaceVolume->Strid != strid)
      return Broken(std::move(expected), Format(Msg::NewViewResultOther, *result,
                                                placed->SpaceVolume->Strid, into, strid));
    const SpacePtr there = VolumeOfStrid(&now, strid);
    if (context.Size && there && there->Size != *context.Size)
      return Broken(std::move(expected),
                    placed ? Format(Msg::NewViewResultSize, *result, there->Size, *context.Size)
                           : Format(Msg::NewViewVolumeSize, strid, there->Size, *context.Size));
    const Text* system = FileSystemOf(there.get());
    if (context.FileSystemType && placed && system && *system != *context.FileSystemType)
      return Broken(std::move(expected), Format(Msg::NewViewResultFileSystem, *result, *system));
    const SpacePtr revised = OneSpace(&target, into);
    if (!revised || revised->SubDisks.size() != 1)
      return expected;
    SubDisk& piece = *revised->SubDisks.front();
    if (context.Offset && there && there->SubDisks.size() == 1 && there->SubDisks.front() &&
        there->SubDisks.front()->DiskID == disk)
      piece.Start = there->SubDisks.front()->Start;
    if (context.Size) {
      piece.Size = *context.Size;
      Resize(*revised, *context.Size);
    }
    if (context.FileSystemType)
      GiveFileSystem(*revised, *context.FileSystemType, there.get());
    GiveAsked(*revised, context);
    LayFreeRoom(target, *sent.Target, now, disk, PiecesOf(*asked, disk), PiecesOf(*revised, disk));
    Settle(target, now, disk);
    return expected;
  }

  // A volume made is answered with its space; one put there without it leaves the view as it
  // was, and its caller, which needs the space, refuses the answer.
  if (!result && context.Code == CreateCode)
    return Broken(std::move(expected), Format(Msg::NewViewNoResult));
  if (!result)
    return expected;
  Text broken;
  const SpacePtr placed = ResultOf(answered, *result, broken);
  if (!placed)
    return Broken(std::move(expected), broken);
  const Text& strid = placed->SpaceVolume->Strid;
  const SpacePtr source =
      context.SourceSpaceId
          ? OneSpace(sent.Source ? sent.Source.get() : sent.Target.get(), *context.SourceSpaceId)
          : nullptr;
  SpacePtr made;
  if (asked->SpaceVolume) {
    // Put over a volume: the volume keeps its strid, its place and its size but where one is asked.
    if (strid != asked->SpaceVolume->Strid)
      return Broken(std::move(expected), Format(Msg::NewViewResultOther, *result, strid, into,
                                                asked->SpaceVolume->Strid));
    made = Made(sent.Target.get(), placed, *asked, place.Start, context.Size.value_or(asked->Size));
    if (!context.Size) {
      // A volume of several pieces keeps them all.
      made->SubDisks.clear();
      for (const auto& piece : asked->SubDisks)
        made->SubDisks.push_back(Copy(piece));
    }
  } else {
    // Made in the free space: a new volume inside it, at the offset asked, of the size asked, or
    // else of the source's size as far as the room allows.
    if (VolumeOfStrid(sent.Target.get(), strid))
      return Broken(std::move(expected), Format(Msg::NewViewResultNotNew, *result, strid));
    const SubDisk* piece = placed->SubDisks.size() == 1 ? placed->SubDisks.front().get() : nullptr;
    const std::uint64_t end = place.Start + place.Size;
    if (!piece || piece->DiskID != disk || piece->Start < place.Start || piece->Start > end ||
        piece->Size > end - piece->Start)
      return Broken(std::move(expected),
                    Format(Msg::NewViewResultOutside, *result, into, disk, place.Start, end));
    const std::uint64_t start =
        context.Offset && context.Code == CreateCode ? place.Start + *context.Offset : piece->Start;
    std::uint64_t size = piece->Size;
    if (context.Size)
      size = *context.Size;
    else if (source && context.Code != CreateCode)
      size = std::min(source->Size, place.Size);
    made = context.Code == CreateCode
               ? Created(*sent.Target, now, *placed, *asked, start, size, context)
               : Made(sent.Target.get(), placed, *asked, start, size);
  }
  if (context.Code != CreateCode) {
    if (context.FileSystemType)
      GiveFileSystem(*made, *context.FileSystemType, placed.get());
    else if (const Text* system = FileSystemOf(source.get()))
      GiveFileSystem(*made, *system, placed.get());
    if (!asked->SpaceVolume && source)
      HoldLaid(*made, *source, SectorSizeOf(*sent.Target, disk));
  }
  const Room taken = PiecesOf(*made, disk);
  if (ReplaceSpace(target, into, made)) {
    LayFreeRoom(target, *sent.Target, now, disk, PiecesOf(*asked, disk), taken);
    Settle(target, now, disk);
  }
  return expected;
}

Expectation ExpectationOf(const View& sent, const View& answered, const DiskConversion& change) {
  Expectation expected{
      .Asked = ChangeAsked(&sent, change),
      .Lines = {"ConvertDisk " + Decimal(change.Disk) + " " + Common::Utf16ToUtf8(change.Scheme)},
      .Implied = CopyOf(sent)};
  Computer* target = expected.Implied->Target.get();
  Disk* disk = FindDisk(target, change.Disk);
  if (!disk || !answered.Target)
    return expected;
  // Whether the disk holds an MBR by then is the service's to tell.
  if (const Disk* there = FindDisk(answered.Target.get(), change.Disk))
    disk->HasMbr = there->HasMbr;
  disk->BaseSchema = change.Scheme;
  CopyToGroups(*target, *disk);
  for (const auto& group : target->Groups) {
    if (!group || group->Disks.size() != 1 || !ListsDisk(*group, change.Disk))
      continue;
    group->Scheme = change.Scheme;
    for (const SpacePtr& space : group->Spaces) {
      space->PsType = change.Scheme;
      space->IsPartOfComposite = PartitionStyle::IsDynamic(change.Scheme);
    }
  }
  LayFreeRoom(*target, *sent.Target, *answered.Target, change.Disk, {}, {});
  Settle(*target, *answered.Target, change.Disk);
  return expected;
}

Expectation ExpectationOf(const View& sent, const View& answered, const SourceSetting& change) {
  Expectation expected{.Asked = ChangeAsked(&sent, change),
                       .Lines = {"SetSource " + Common::Utf16ToUtf8(change.Backup.SliceUri)},
                       .Implied = CopyOf(sent)};
  if (!answered.Source)
    Refuse(expected.Asked, Format(Msg::NewViewNoSource));
  // The machine that the backup holds, and what the service keeps of its encryption, are read
  // from the backup; where it was read from, and with what, are what was sent.
  View& view = *expected.Implied;
  view.Source = Copy(answered.Source);
  TieSource(*view.Source);
  if (const Text shared = SpaceNumberedAsGroup(*view.Source); !shared.empty())
    return Broken(std::move(expected), shared);
  view.CryptoInformation = answered.CryptoInformation;
  view.SourceArchiveUri = change.Backup.SliceUri;
  view.Password = change.Backup.Password;
  view.LoginCredentials = change.Backup.LoginCredentials;
  return expected;
}

Expectation ExpectationOf(const View& sent, const View& answered, const RecoverySetting& change) {
  Expectation expected{.Asked = ChangeAsked(&sent, change), .Implied = CopyOf(sent)};
  // The view may keep a validation asked, or leave it to the recovery's options.
  const auto keep = [](bool& implied, const std::optional<bool>& asked, bool answer) {
    if (asked && answer == *asked)
      implied = answer;
  };
  keep(expected.Implied->VerifyBefore, change.Options.ValidateBefore, answered.VerifyBefore);
  keep(expected.Implied->VerifyAfter, change.Options.ValidateAfter, answered.VerifyAfter);
  return expected;
}

Expectation ExpectationOf(const View& sent, const View&, Setting change) {
  return {.Asked = ChangeAsked(&sent, change), .Implied = CopyOf(sent)};
}

Expectation ExpectationOf(const View& sent, const View&, const DiskAutomapping& change) {
  // The mapping is planned, and lays nothing into the view until it is carried out.
  std::string line = "AutomapDisks";
  for (std::size_t i = 0; i < change.Checkpoints.size(); ++i) {
    const auto& contexts = change.Checkpoints[i].Contexts;
    if (contexts.empty())
      line += Mapped(SourceAt(sent, change.Sources, i, nullptr), std::nullopt);
    for (const auto& context : contexts) {
      if (context)
        line += Mapped(SourceAt(sent, change.Sources, i, context.get()), context->TargetSpaceId);
    }
  }
  return {.Asked = ChangeAsked(&sent, change), .Lines = {line}, .Implied = CopyOf(sent)};
}

Expectation ExpectationOf(const View& sent, const View& answered, const VolumeAutomapping& change) {
  Expectation expected{.Asked = ChangeAsked(&sent, change), .Implied = CopyOf(sent)};
  std::string line = "AutomapVolumes";
  for (std::size_t i = 0; i < change.Volumes.size(); ++i) {
    const auto& contexts = change.Volumes[i].Contexts;
    if (contexts.empty())
      line += Mapped(SourceAt(sent, change.Sources, i, nullptr), std::nullopt);
    for (const auto& context : contexts) {
      if (context)
        line +=
            Mapped(SourceAt(sent, change.Sources, i, context.get()), context->ResultPartitionId);
    }
  }
  expected.Lines = {line};
  if (!sent.Target || !answered.Target)
    return expected;
  Computer& target = *expected.Implied->Target;
  const Computer& now = *answered.Target;
  std::set<std::uint32_t> disks;
  std::map<std::uint32_t, Room> taken;
  for (std::size_t i = 0; i < change.Volumes.size(); ++i) {
    for (const auto& context : change.Volumes[i].Contexts) {
      if (!context || !context->ResultPartitionId)
        continue;
      Text broken;
      const SpacePtr placed = ResultOf(answered, *context->ResultPartitionId, broken);
      if (!placed)
        return Broken(std::move(expected), broken);
      const std::optional<std::uint32_t> from = SourceAt(sent, change.Sources, i, context.get());
      const SpacePtr source = from ? OneSpace(sent.Source.get(), *from) : nullptr;
      const Text& strid = placed->SpaceVolume->Strid;
      const SpacePtr existing = VolumeOfStrid(sent.Target.get(), strid);
      if (const Text off = OffTarget(sent, *context, *placed, existing.get()); !off.empty())
        return Broken(std::move(expected), off);
      SpacePtr made;
      if (existing) {
        // Mapped over a volume of the target, in its place, only where the request allows it: else
        // the volume is a new one, laid into free room, and what the target holds stays.
        if (!change.Options.AllowMapToExistingVolumes)
          return Broken(std::move(expected),
                        Format(Msg::NewViewMappedOntoExisting, from ? Decimal(*from) : "?", strid,
                               *context->ResultPartitionId));
        if (existing->SubDisks.empty() || !existing->SubDisks.front())
          continue;
        made = Made(sent.Target.get(), placed, *existing, existing->SubDisks.front()->Start,
                    existing->Size);
        made->SubDisks.clear();
        for (const auto& piece : existing->SubDisks)
          made->SubDisks.push_back(Copy(piece));
        if (const Text* system = FileSystemOf(source.get()))
          GiveFileSystem(*made, *system, placed.get());
        disks.insert(made->SubDisks.front()->DiskID);
        ReplaceSpace(target, existing->ID, made);
        continue;
      } else {
        // Made in free room of the target, at most of the source's size.
        const SubDisk* piece =
            placed->SubDisks.size() == 1 ? placed->SubDisks.front().get() : nullptr;
        const Room room = piece ? FreeOn(*sent.Target, piece->DiskID) : Room();
        const bool inside =
            piece && std::ranges::any_of(room, [&](const auto& stretch) {
              return stretch.first <= piece->Start && piece->Start + piece->Size <= stretch.second;
            });
        if (!inside || (source && piece->Size > source->Size))
          return Broken(std::move(expected),
                        Format(Msg::NewViewMappedOutside, *context->ResultPartitionId, strid));
        SpacePtr like;
        ForEachSpace(*sent.Target, [&](const SpacePtr& space, const DiskGroup&) {
          if (!like && !space->SpaceVolume && LiesOn(*space, piece->DiskID))
            like = space;
        });
        if (!like)
          continue;
        made = Made(sent.Target.get(), placed, *like, piece->Start, piece->Size);
        taken[piece->DiskID].emplace_back(piece->Start, piece->Start + piece->Size);
      }
      if (const Text* system = FileSystemOf(source.get()))
        GiveFileSystem(*made, *system, placed.get());
      const std::uint32_t disk = made->SubDisks.front()->DiskID;
      if (source)
        HoldLaid(*made, *source, SectorSizeOf(*sent.Target, disk));
      disks.insert(disk);
      if (DiskGroup* group = GroupListing(target, disk))
        Insert(*group, std::move(made));
    }
  }
  for (const std::uint32_t disk : disks) {
    LayFreeRoom(target, *sent.Target, now, disk, {}, taken[disk]);
    Settle(target, now, disk);
  }
  return expected;
}

void RequireExpected(const View* sentView, const View* answeredView, const Expectation& expected,
                     const std::u16string& impossible) {
  // A view that cannot exist is told as such first, as it was before the disks are compared.
  if (impossible.empty() || !answeredView || !answeredView->Target)
    RequireDisksKept(sentView, answeredView, expected.Asked);
  static const View None;
  const View& sent = sentView ? *sentView : None;
  const View& answered = *answeredView;
  const auto refusal = [&](const ViewDifference& difference, const Difference& first) {
    return Refusal(sent, *expected.Implied, answered,
                   CompareItemOfViews(sent, *expected.Implied, first.Item.Name), difference, first);
  };
  // A bound of the service's choices broken tells the item better than a difference from a view
  // that the answer's own faults left unsettled.
  if (!impossible.empty() && !expected.Broken.empty())
    Refuse(expected.Asked, Format(Msg::NewViewCannotBe, expected.Broken, impossible));
  if (!impossible.empty()) {
    const ViewDifference difference = CompareViews(*expected.Implied, answered);
    const auto first = std::ranges::min_element(difference.Items, {}, Telling);
    Refuse(expected.Asked,
           first == difference.Items.end()
               ? impossible
               : Format(Msg::NewViewCannotBe, refusal(difference, *first), impossible));
  }
  const bool unplanned = answered.Script == sent.Script;
  if (!expected.Lines.empty() && unplanned && !expected.PlanOptional)
    Refuse(expected.Asked,
           Format(Msg::NewViewNothingPlanned) +
               Format(Msg::NewViewPlanLineImplied, Quoted(&expected.Lines.front()), Text()));
  if (!expected.Broken.empty())
    Refuse(expected.Asked, expected.Broken);
  const ViewDifference difference = CompareViews(*expected.Implied, answered);
  const auto first = std::ranges::min_element(difference.Items, {}, Telling);
  // What the change implies of the view sent is told of the item refused alone.
  if (first != difference.Items.end())
    Refuse(expected.Asked, refusal(difference, *first));
  if (!(expected.PlanOptional && unplanned && CompareViews(sent, *expected.Implied).Items.empty()))
    RequirePlan(sent, answered, expected);
}

}  // namespace DiskManagement
