#include "domains/disk_new_view/room_and_pieces.h"

#include <algorithm>
#include <limits>

#include "base/common/format.h"
#include "definitions/types/disk/partition_style.h"
#include "domains/disk_new_view/space_names.h"
#include "messages/disk_new_view.h"

namespace DiskManagement::Detail {

using Common::Format;

std::string Decimal(std::uint64_t value) {
  return std::to_string(value);
}

// Room on a disk.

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
  for (const SpacePtr& space : SpacesOf(machine)) {
    if (!space->SpaceVolume)
      AddPieces(room, *space, disk);
  }
  return Merged(room);
}

Room PiecesOf(const Space& space, std::uint32_t disk) {
  Room room;
  AddPieces(room, space, disk);
  return room;
}

std::vector<std::uint32_t> DisksUnder(const Space& space) {
  std::vector<std::uint32_t> disks;
  for (const auto& piece : space.SubDisks) {
    if (piece && std::ranges::find(disks, piece->DiskID) == disks.end())
      disks.push_back(piece->DiskID);
  }
  return disks;
}

namespace {

/// The free space that those laid on the disk are named as: the first of its disk in the view
/// sent, else the first of the machine.
SpacePtr FreeSpaceLike(const Computer& sent, std::uint32_t disk) {
  SpacePtr like;
  SpacePtr anyFree;
  for (const SpacePtr& space : SpacesOf(sent)) {
    if (!like && !space->SpaceVolume && LiesOn(*space, disk))
      like = space;
    if (!anyFree && !space->SpaceVolume)
      anyFree = space;
  }
  return like ? like : anyFree;
}

/// Where in its group the disk's free room is listed: where the disk's first free space was.
std::size_t FreeRoomPlace(const DiskGroup& group, const Computer& sent, std::uint32_t disk) {
  const auto isFreeHere = [&](const SpacePtr& space) {
    return space && !space->SpaceVolume && LiesOn(*space, disk);
  };
  std::size_t at = static_cast<std::size_t>(std::ranges::find_if(group.Spaces, isFreeHere) -
                                            group.Spaces.begin());
  // Where a volume took the disk's free space, what is left of the room comes where that space
  // was listed.
  const DiskGroup* before = at == group.Spaces.size() ? GroupListing(sent, disk) : nullptr;
  if (!before)
    return at;
  const auto first = std::ranges::find_if(before->Spaces, isFreeHere);
  if (first == before->Spaces.end())
    return at;
  at = static_cast<std::size_t>(first - before->Spaces.begin());
  if (!PartitionStyle::IsDynamic(group.Scheme))
    return at;
  // In a dynamic group, after the free spaces that the view sent listed before it: volumes laid
  // since come before them all.
  at = static_cast<std::size_t>(std::ranges::count_if(
      group.Spaces, [](const SpacePtr& space) { return space && space->SpaceVolume; }));
  for (auto each = before->Spaces.begin(); each != first; ++each) {
    const std::uint32_t id = *each ? (*each)->ID : 0;
    for (std::size_t i = at; i < group.Spaces.size(); ++i) {
      if (group.Spaces[i] && !group.Spaces[i]->SpaceVolume && group.Spaces[i]->ID == id)
        at = i + 1;
    }
  }
  return at;
}

/// The free spaces `offered` listed in the group from its place `at`, each named as `like`, of
/// the group's scheme, all of its bytes free and nothing mounted there.
void ListFreeRoom(DiskGroup& group, const std::vector<SpacePtr>& offered, const SpacePtr& like,
                  std::size_t at) {
  for (const SpacePtr& each : offered) {
    // A free space answered keeps its number and pieces; what it says of itself follows them.
    SpacePtr free = Copy(each);
    if (like)
      free->DisplayName = like->DisplayName;
    free->PsType = group.Scheme;
    free->IsPartOfComposite = PartitionStyle::IsDynamic(group.Scheme);
    free->Size = 0;
    for (const auto& piece : free->SubDisks)
      free->Size += piece ? piece->Size : 0;
    free->FreeSpace = free->Size;
    free->MountID = 0;
    free->MountStrid.clear();
    free->GroupID = group.ID;
    const std::size_t place = std::min(at++, group.Spaces.size());
    group.Spaces.insert(group.Spaces.begin() + static_cast<std::ptrdiff_t>(place), std::move(free));
  }
}

}  // namespace

void LayFreeRoom(Computer& expected, const Computer& sent, const Computer& answered,
                 std::uint32_t disk, const Room& freed, const Room& taken,
                 std::span<const Choice> choices) {
  Room room = FreeOn(sent, disk);
  room.insert(room.end(), freed.begin(), freed.end());
  room = Minus(Merged(room), taken);
  DiskGroup* group = GroupListing(expected, disk);
  if (!group)
    return;
  std::vector<SpacePtr> offered;
  Room covered;
  for (const SpacePtr& space : SpacesOf(answered)) {
    if (!space->SpaceVolume && LiesOnlyOn(*space, disk)) {
      offered.push_back(space);
      AddPieces(covered, *space, disk);
    }
  }
  // Where a split lies, on whole sectors of the disk, the description of every view holds.
  const bool exact = Leaves(choices, Chosen::FreeRoom) && Merged(covered) == room;
  if (!exact) {
    offered.clear();
    for (const auto& [start, end] : room) {
      auto space = std::make_shared<Space>();
      space->SubDisks = {std::make_shared<SubDisk>(SubDisk{disk, start, end - start})};
      offered.push_back(std::move(space));
    }
  }
  const std::size_t at = FreeRoomPlace(*group, sent, disk);
  RemoveSpacesOn(expected, disk, true);
  ListFreeRoom(*group, offered, FreeSpaceLike(sent, disk), at);
}

namespace {

using Place = std::pair<std::uint64_t, std::uint64_t>;

std::vector<Place> PlacesOf(const std::vector<std::shared_ptr<SubDisk>>& pieces) {
  std::vector<Place> places;
  for (const auto& piece : pieces) {
    if (piece)
      places.emplace_back(piece->Start, piece->Size);
  }
  return places;
}

/// Whether `listed` lists the pieces, each once, in an order of its own.
bool ListsSame(const std::vector<Place>& pieces,
               const std::vector<std::shared_ptr<SubDisk>>& listed) {
  std::vector<Place> order = PlacesOf(listed);
  if (order.size() != listed.size() || order.size() != pieces.size())
    return false;
  std::vector<Place> sorted = pieces;
  std::ranges::sort(order);
  std::ranges::sort(sorted);
  return order == sorted;
}

std::vector<std::shared_ptr<SubDisk>> PiecesAt(std::uint32_t disk,
                                               const std::vector<Place>& places) {
  std::vector<std::shared_ptr<SubDisk>> pieces;
  for (const auto& [start, size] : places)
    pieces.push_back(std::make_shared<SubDisk>(SubDisk{disk, start, size}));
  return pieces;
}

}  // namespace

void Settle(Computer& expected, const Computer& answered, std::uint32_t disk) {
  Disk* own = FindDisk(&expected, disk);
  if (!own)
    return;
  std::vector<Place> pieces;
  for (const SpacePtr& space : SpacesOf(expected)) {
    for (const auto& piece : space->SubDisks) {
      if (piece && piece->DiskID == disk)
        pieces.emplace_back(piece->Start, piece->Size);
    }
  }
  // In the order that the answer lists them where it lists the same, else by their start.
  std::ranges::sort(pieces);
  const Disk* there = FindDisk(&answered, disk);
  own->SubDisks = PiecesAt(
      disk, there && ListsSame(pieces, there->SubDisks) ? PlacesOf(there->SubDisks) : pieces);
  // A dynamic group lists its volumes before its free pieces.
  DiskGroup* group = GroupListing(expected, disk);
  if (group && PartitionStyle::IsDynamic(group->Scheme))
    std::ranges::stable_partition(
        group->Spaces, [](const SpacePtr& space) { return space && space->SpaceVolume; });
  else if (group)
    std::ranges::stable_sort(group->Spaces, {},
                             [](const SpacePtr& space) { return StartOf(*space); });
  CopyToGroups(expected, *own, &answered);
}

// The fields that a change lays or resizes.

void CopyToGroups(Computer& expected, const Disk& disk, const Computer* answered) {
  // The copies of the disk that the answer lists, in order: each lists the disk's pieces in an
  // order of its own, as the disk does.
  std::vector<const Disk*> copies;
  if (answered) {
    for (const auto& group : answered->Groups) {
      for (const auto& member : group ? group->Disks : std::vector<std::shared_ptr<Disk>>()) {
        if (member && member->ID == disk.ID)
          copies.push_back(member.get());
      }
    }
  }
  const std::vector<Place> pieces = PlacesOf(disk.SubDisks);
  std::size_t next = 0;
  for (const auto& group : expected.Groups) {
    if (!group)
      continue;
    for (auto& member : group->Disks) {
      if (!member || member->ID != disk.ID)
        continue;
      const Disk* copy = next < copies.size() ? copies[next++] : nullptr;
      // The disk's own pieces, in the order of the answer's copy where it lists the same.
      std::vector<std::shared_ptr<SubDisk>> own;
      for (const auto& piece : disk.SubDisks)
        own.push_back(Copy(piece));
      if (copy && ListsSame(pieces, copy->SubDisks)) {
        for (std::size_t i = 0; i < copy->SubDisks.size(); ++i) {
          const auto same = std::find_if(
              own.begin() + static_cast<std::ptrdiff_t>(i), own.end(), [&](const auto& piece) {
                return piece && piece->Start == copy->SubDisks[i]->Start &&
                       piece->Size == copy->SubDisks[i]->Size;
              });
          if (same != own.end())
            std::iter_swap(own.begin() + static_cast<std::ptrdiff_t>(i), same);
        }
      }
      member->SubDisks = std::move(own);
      member->BaseSchema = disk.BaseSchema;
      member->HasMbr = disk.HasMbr;
      member->NTSignature = disk.NTSignature;
    }
  }
}

namespace {

/// The bytes in use as the space counts them, beside its file system's count.
std::uint64_t BytesNotFree(const Space& space) {
  return space.Size > space.FreeSpace ? space.Size - space.FreeSpace : 0;
}

}  // namespace

void Resize(Space& space, std::uint64_t size) {
  // Each count keeps what it counts in use, on its own side.
  const std::uint64_t usedBytes = BytesNotFree(space);
  space.Size = size;
  space.FreeSpace = size > usedBytes ? size - usedBytes : 0;
  if (space.SpaceVolume && space.SpaceVolume->VolumeFileSystem) {
    FileSystem& system = *space.SpaceVolume->VolumeFileSystem;
    system.Size = size;
    if (system.BlockSize) {
      const std::uint64_t used = UsedBlocks(system);
      system.BlockCount = size / system.BlockSize;
      system.FreeBlockCount = system.BlockCount > used ? system.BlockCount - used : 0;
    }
  }
}

bool GiveFileSystem(Space& space, const Text& type) {
  if (!space.SpaceVolume)
    return false;
  Volume& volume = *space.SpaceVolume;
  const bool laid = !volume.VolumeFileSystem;
  if (laid)
    volume.VolumeFileSystem = std::make_shared<FileSystem>(FileSystem{.Size = space.Size});
  volume.VolumeFileSystem->FSType = type;
  return laid;
}

const Text* FileSystemOf(const Space* space) {
  return space && space->SpaceVolume && space->SpaceVolume->VolumeFileSystem
             ? &space->SpaceVolume->VolumeFileSystem->FSType
             : nullptr;
}

std::uint32_t IdFor(const Computer* sent, const Space& answered) {
  const SpacePtr before =
      answered.SpaceVolume ? VolumeOfStrid(sent, answered.SpaceVolume->Strid) : nullptr;
  return before ? before->ID : answered.ID;
}

std::shared_ptr<FileSystem> PutFileSystem(const Volume& source, std::uint64_t size,
                                          const std::optional<Text>& asked) {
  if (!source.VolumeFileSystem && !asked)
    return nullptr;
  auto system = source.VolumeFileSystem ? std::make_shared<FileSystem>(*source.VolumeFileSystem)
                                        : std::make_shared<FileSystem>();
  system->Size = size;
  if (asked)
    system->FSType = *asked;
  system->BlockCount = system->BlockSize ? size / system->BlockSize : 0;
  return system;
}

SpacePtr PutOnto(const Space& target, const Space& source, const std::optional<std::uint64_t>& size,
                 const std::optional<Text>& fileSystem) {
  SpacePtr made = Copy(std::make_shared<Space>(target));
  if (size && !target.SubDisks.empty() && target.SubDisks.front()) {
    const SubDisk& first = *target.SubDisks.front();
    made->SubDisks = {std::make_shared<SubDisk>(SubDisk{first.DiskID, first.Start, *size})};
    made->Size = *size;
  }
  made->DisplayName = source.DisplayName;
  if (made->SpaceVolume && source.SpaceVolume) {
    Volume& volume = *made->SpaceVolume;
    volume.HumanName = source.SpaceVolume->HumanName;
    volume.TypeShort = source.SpaceVolume->TypeShort;
    volume.VolumeFileSystem = PutFileSystem(*source.SpaceVolume, made->Size, fileSystem);
  }
  return made;
}

SpacePtr PutInto(const Space& free, const Space& source, std::uint32_t id, const SubDisk& piece,
                 const std::optional<Text>& fileSystem) {
  auto made = std::make_shared<Space>(Space{.ID = id,
                                            .Size = piece.Size,
                                            .SubDisks = {std::make_shared<SubDisk>(piece)},
                                            .DisplayName = source.DisplayName,
                                            .PsType = free.PsType,
                                            .IsPartOfComposite = free.IsPartOfComposite});
  if (source.SpaceVolume) {
    made->SpaceVolume = std::make_shared<Volume>(*source.SpaceVolume);
    made->SpaceVolume->VolumeFileSystem =
        PutFileSystem(*source.SpaceVolume, piece.Size, fileSystem);
  }
  return made;
}

// Results and bounds.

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

SpacePtr SourceIn(const View& sent, const std::optional<std::uint32_t>& id, Text& held) {
  const Computer* machine = sent.Source ? sent.Source.get() : sent.Target.get();
  const std::vector<SpacePtr> found = id ? SpacesOfId(machine, *id) : std::vector<SpacePtr>();
  if (found.size() == 1 && found.front()->SpaceVolume)
    return found.front();
  if (found.empty())
    held = Format(Msg::NewViewSourceNone);
  else if (found.size() > 1)
    held = Format(Msg::NewViewSourceTwice, found.size());
  else
    held = Format(Msg::NewViewSourceNoVolume, *id);
  return nullptr;
}

// The plan's lines of a mapping.

std::string Mapped(const std::optional<std::uint32_t>& from,
                   const std::optional<std::uint32_t>& to) {
  const std::string source = from ? Decimal(*from) : "?";
  return to ? " " + source + "->" + Decimal(*to) : " " + source;
}

Text FirstPieceOf(const Space& space) {
  const SubDisk* piece = space.SubDisks.empty() ? nullptr : space.SubDisks.front().get();
  return piece ? Format(Msg::NewViewFirstPiece, piece->Start, piece->Size, piece->DiskID)
               : Format(Msg::NewViewNoPiece);
}

}  // namespace DiskManagement::Detail
