/*
 * Keeps a model of disks and of groups of volumes, changes it as asked and builds Computer objects
 * from it. Free room is not stored: WalkGroup derives it from the gaps between pieces each time.
 * Spaces are addressed by IDs counted from a base, and Build, Locate and IdOf must count them
 * alike: each group first, then its spaces in the order of WalkGroup. Since a change can shift
 * these IDs, the methods that lay or change a volume return its Position, which IdOf turns into
 * the new ID. Pieces in the model hold disk numbers, whereas those in a built Computer hold disk
 * IDs, the places in Disks counted from 1.
 */
#include "tests/support/fake_service/disks/disk_layout.h"

#include <algorithm>
#include <functional>
#include <ranges>

#include "base/common/text_conversion.h"
#include "definitions/types/disk/partition_style.h"

namespace Fake {

using Common::Error;
using DiskManagement::SubDisk;
using Text = std::u16string;

namespace {

// Stands in wherever a volume's own block size is 0.
constexpr std::uint64_t BlockSize = 4096;

/// The free bytes of a file system laid anew: those of its whole free blocks, as a disk counts
/// them, for bytes at its end that fill no block are no room of its own.
std::uint64_t InWholeBlocks(const VolumeSpec& volume, std::uint64_t free) {
  const std::uint64_t blockSize = volume.BlockSize ? volume.BlockSize : BlockSize;
  // With blocks of 4096 bytes, 10000 free bytes count as two blocks, 8192.
  return free / blockSize * blockSize;
}
// The size of each disk that AddDynamicGroup has to add itself.
constexpr std::uint64_t DynamicDiskSize = 100 * MiB;

Text Decimal(std::uint64_t value) {
  return Common::Utf8ToUtf16(std::to_string(value));
}

/// "FS_NTFS" is "NTFS" to people.
Text HumanName(std::u16string_view code) {
  return Text(code.starts_with(u"FS_") || code.starts_with(u"PS_") ? code.substr(3) : code);
}

bool IsDynamic(const Text& scheme) {
  return DiskManagement::PartitionStyle::IsDynamic(scheme);
}

bool HasFileSystem(const VolumeSpec& spec) {
  return !spec.FileSystem.empty() && spec.FileSystem != u"FS_NONE";
}

/// What a volume holds, which a volume laid from it or resized must hold too: the more of the
/// bytes that it counts in use and the blocks that its file system uses.
std::uint64_t UsedBytesOf(const VolumeSpec& volume) {
  // The min keeps the subtraction from wrapping round where more bytes are said to be free than
  // the volume has.
  const std::uint64_t bytes = volume.Size - std::min(volume.Free, volume.Size);
  if (!HasFileSystem(volume))
    return bytes;
  const std::uint64_t blockSize = volume.BlockSize ? volume.BlockSize : BlockSize;
  const std::uint64_t count = volume.Size / blockSize;
  const std::uint64_t free = volume.FreeBlocks.value_or(volume.Free / blockSize);
  // For 40960 bytes with 10000 free and blocks of 4096, 30960 bytes are in use, but 8 of the 10
  // blocks, 32768 bytes, so the blocks decide. The byte count can be the larger where the size is
  // no multiple of the block, as the tail is in no block.
  return std::max(bytes, (count - std::min(count, free)) * blockSize);
}

// Makes a new object at each call, so volumes built from one spec share nothing. Without a file
// system VolumeFileSystem stays null, which TakeAnswered reads back as "FS_NONE". The sector is
// the fallback for a spec that names none.
std::shared_ptr<DiskManagement::Volume> MakeVolume(const VolumeSpec& spec, std::uint32_t sector) {
  auto volume = std::make_shared<DiskManagement::Volume>();
  if (HasFileSystem(spec)) {
    const std::uint64_t blockSize = spec.BlockSize ? spec.BlockSize : BlockSize;
    volume->VolumeFileSystem =
        std::make_shared<DiskManagement::FileSystem>(DiskManagement::FileSystem{
            .Label = spec.Label,
            .Size = spec.Size,
            .BlockSize = blockSize,
            .BlockCount = spec.Size / blockSize,
            .FreeBlockCount = spec.FreeBlocks.value_or(spec.Free / blockSize),
            .FSType = spec.FileSystem,
            .FSTypeHuman = spec.FSTypeHuman.value_or(HumanName(spec.FileSystem))});
  }
  volume->TypeShort = spec.TypeShort.value_or(HumanName(spec.FileSystem));
  volume->VolumeGuid = spec.Guid;
  volume->Number = spec.Number;
  volume->Letter = spec.Letter;
  volume->Strid = spec.Strid;
  volume->HumanName = spec.Label;
  volume->IsActive = spec.Active;
  volume->IsPrimary = spec.Primary;
  volume->DevicePath = spec.DevicePath;
  volume->DeviceName = spec.DeviceName;
  volume->SectorSize = spec.SectorSize.value_or(sector);
  return volume;
}

/// The names that a disk manager gives a volume that it lays anew, and the counts of its own
/// that its file system had: a copy or a put takes none of them along.
void ForgetNames(VolumeSpec& volume) {
  // A number of 0 and an empty Strid are what AddRegion replaces with names of its own, so this
  // must run before the volume is handed to it.
  volume.Number = 0;
  volume.Strid.clear();
  volume.Guid = {};
  volume.DevicePath.clear();
  volume.MountStrid.reset();
  volume.DeviceName.clear();
}

}  // namespace

// One space of a group as WalkGroup lists it. For an allocated space Piece is only the first of
// its pieces, and the rest are found through Region; for a free one Region stays 0 and refers to
// no volume.
struct DiskLayout::Walk {
  bool IsFree = false;
  std::size_t Group = 0;
  /// The allocated space's region in its group.
  std::size_t Region = 0;
  /// The free piece; its DiskID holds the disk's number.
  SubDisk Piece = {};
};

// Lays a volume at the end of what has been laid so far. A basic group takes the volume's own size
// and ignores the pieces; a dynamic one takes the pieces, and the volume's size may stay 0, which
// Build and GetVolume then replace with the sum of the pieces.
DiskLayout::Group& DiskLayout::Group::Volume(VolumeSpec volume, const std::vector<Piece>& pieces) {
  GroupModel& group = Layout->Groups.at(Index);
  std::vector<SubDisk> placed;
  if (IsDynamic(group.Scheme)) {
    if (pieces.empty())
      throw Error(InvalidChangeCode, u"A dynamic volume needs its pieces.");
    for (const auto& [number, size, start] : pieces) {
      Disk& disk = Layout->FindDisk(number);
      placed.push_back({number, start.value_or(disk.Next), size});
      // A piece given an earlier start must not pull Next back: with Next at 50 MiB, a piece of 5
      // MiB at 10 MiB leaves it at 50 MiB.
      disk.Next = std::max(disk.Next, placed.back().Start + size);
    }
  } else {
    Disk& disk = Layout->FindDisk(group.Disks.at(0));
    placed.push_back({disk.Number, disk.Next, volume.Size});
    disk.Next += volume.Size;
  }
  Layout->AddRegion(Index, std::move(volume), std::move(placed));
  return *this;
}

// Nothing is recorded but a later start for the next volume; the gap shows up as free space in
// WalkGroup. In a group of several disks, only the first disk gets the gap.
DiskLayout::Group& DiskLayout::Group::Free(std::uint64_t size) {
  Layout->FindDisk(Layout->Groups.at(Index).Disks.at(0)).Next += size;
  return *this;
}

DiskLayout::Group& DiskLayout::Group::Zone(std::uint64_t size) {
  return Volume({.FileSystem = u"FS_FAT32",
                 .Label = Text(ZoneLabel),
                 .Size = size,
                 .Free = size,
                 .Primary = true});
}

namespace {

/// The signature that a disk of the number and scheme carries where none is given.
std::uint32_t SignatureFor(std::uint32_t number, const Text& scheme) {
  constexpr std::uint32_t SignatureBase = 0x51A90000;
  // MBR disk 2 gets 0x51A90002. Any scheme but these two gets 0, which stands for no signature.
  return scheme == u"PS_MBR" || scheme == u"PS_DYNAMIC" ? SignatureBase + number : 0;
}

}  // namespace

// Each disk added here gets a group of its own, even if it stays blank, so that its room is walked
// and numbered. A signature of 0 in the spec means none given and is filled in by number and
// scheme.
DiskLayout::Group DiskLayout::AddDisk(std::uint32_t number, std::uint64_t size, DiskSpec disk) {
  if (disk.Strid.empty())
    disk.Strid = u"disk-" + Decimal(number);
  if (disk.NTSignature == 0)
    disk.NTSignature = SignatureFor(number, disk.Scheme);
  // Copied before the spec is moved into Disks, as the group needs the scheme too.
  const Text scheme = disk.Scheme;
  Disks.push_back({number, size, std::move(disk)});
  Groups.push_back({scheme, {number}, {}});
  return Group(*this, Groups.size() - 1);
}

DiskLayout::Group DiskLayout::AddDynamicGroup(const std::vector<std::uint32_t>& numbers,
                                              Text scheme,
                                              const std::vector<std::uint32_t>& sectorSizes) {
  // A number already in the layout keeps its disk as it is; only unknown ones are added. Sector
  // sizes go by place in the list, not by disk number: for disks 3 and 4 with the one size 4096,
  // disk 3 gets it and disk 4 the default.
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::uint32_t number = numbers[i];
    if (!FindDiskOrNull(number))
      Disks.push_back(
          {number,
           DynamicDiskSize,
           {.Scheme = scheme,
            .SectorSize = i < sectorSizes.size() ? sectorSizes[i] : DiskSpec().SectorSize,
            .Strid = u"disk-" + Decimal(number),
            .NTSignature = SignatureFor(number, scheme)}});
  }
  Groups.push_back({std::move(scheme), numbers, {}});
  return Group(*this, Groups.size() - 1);
}

// The reference points into Disks, so adding a disk may leave it dangling.
DiskLayout::Disk& DiskLayout::FindDisk(std::uint32_t number) {
  const auto found = std::ranges::find(Disks, number, &Disk::Number);
  if (found == Disks.end())
    throw Error(NotFoundCode, u"There is no disk " + Decimal(number) + u".");
  return *found;
}

const DiskLayout::Disk* DiskLayout::FindDiskOrNull(std::uint32_t number) const {
  const auto found = std::ranges::find(Disks, number, &Disk::Number);
  return found == Disks.end() ? nullptr : &*found;
}

// Disks numbered 0 and 5 have the IDs 1 and 2. An unknown number gives one more than the last ID,
// so callers need a number that is in the layout.
std::uint32_t DiskLayout::DiskIdOf(std::uint32_t number) const {
  const auto found = std::ranges::find(Disks, number, &Disk::Number);
  return static_cast<std::uint32_t>(found - Disks.begin()) + 1;
}

// A dynamic group numbers its volumes together, a basic one by disk. The next number follows the
// highest and fills no gap: after 1 and 3 comes 4, and the first volume gets 1.
std::uint32_t DiskLayout::NextNumber(const GroupModel& group, std::uint32_t diskNumber) const {
  std::uint32_t highest = 0;
  const bool dynamic = IsDynamic(group.Scheme);
  for (const Region& region : group.Volumes) {
    if (dynamic || region.Pieces.at(0).DiskID == diskNumber)
      highest = std::max(highest, region.Volume.Number);
  }
  return highest + 1;
}

// Every volume enters a group's list through here, save those that TakeAnswered places. There must
// be at least one piece, as the first tells the disk. The number is settled before the Strid,
// which may contain it: volume 2 on disk 1 becomes "vol-1-2".
void DiskLayout::AddRegion(std::size_t index, VolumeSpec volume, std::vector<SubDisk> pieces) {
  GroupModel& group = Groups.at(index);
  const std::uint32_t disk = pieces.at(0).DiskID;
  if (volume.Number == 0)
    volume.Number = NextNumber(group, disk);
  if (volume.Strid.empty() && IsDynamic(group.Scheme)) {
    // A strid names one volume of the machine: those of all the dynamic groups are counted
    // together, as the disk manager's own count of dynamic volumes is.
    std::size_t dynamicVolumes = 0;
    for (const GroupModel& each : Groups) {
      if (IsDynamic(each.Scheme))
        dynamicVolumes += each.Volumes.size();
    }
    volume.Strid = u"dyn-" + Decimal(dynamicVolumes + 1);
  } else if (volume.Strid.empty()) {
    volume.Strid = u"vol-" + Decimal(disk) + u"-" + Decimal(volume.Number);
  }
  group.Volumes.push_back({std::move(volume), std::move(pieces)});
}

// Sets the order on which all space IDs rest; a change to it must suit Build, Locate and IdOf at
// once. A volume of several pieces yields one entry, whereas each gap on each disk yields its own.
std::vector<DiskLayout::Walk> DiskLayout::WalkGroup(std::size_t index) const {
  const GroupModel& group = Groups.at(index);
  std::vector<Walk> allocated;
  for (std::size_t i = 0; i < group.Volumes.size(); ++i)
    allocated.push_back({false, index, i, group.Volumes[i].Pieces.at(0)});

  std::vector<Walk> free;
  for (const std::uint32_t number : group.Disks) {
    std::vector<SubDisk> used;
    for (const Region& region : group.Volumes)
      std::ranges::copy_if(region.Pieces, std::back_inserter(used),
                           [&](const SubDisk& piece) { return piece.DiskID == number; });
    // The pieces were gathered volume by volume, and the search for gaps needs them by their place
    // on the disk.
    std::ranges::sort(used, {}, &SubDisk::Start);
    // Room before FirstStart is never reported as free.
    std::uint64_t cursor = FirstStart;
    const auto addGap = [&](std::uint64_t end) {
      if (end > cursor)
        free.push_back({true, index, 0, {number, cursor, end - cursor}});
    };
    // On a disk of 50 MiB with pieces at 10 to 20 MiB and 30 to 40 MiB, the gaps are 20 to 30 MiB,
    // 40 to 50 MiB and whatever lies between FirstStart and 10 MiB.
    for (const SubDisk& piece : used) {
      addGap(piece.Start);
      // The max keeps the cursor from going back after a piece that ends inside an earlier one.
      cursor = std::max(cursor, piece.Start + piece.Size);
    }
    addGap(FindDiskOrNull(number)->Size);
  }

  std::vector<Walk> all = std::move(allocated);
  all.insert(all.end(), free.begin(), free.end());
  // Basic spaces follow each other on their disk; dynamic volumes come before the free pieces.
  if (!IsDynamic(group.Scheme))
    std::ranges::stable_sort(all, {}, [](const Walk& walk) { return walk.Piece.Start; });
  return all;
}

// Builds a new graph of objects at each call, so a caller may change the result without touching
// the layout. With a base of 100 and two groups, the first of two spaces, the groups get the IDs
// 101 and 104 and the spaces of the first 102 and 103. Disk IDs do not depend on the base.
DiskManagement::Computer DiskLayout::Build(std::uint32_t base) const {
  DiskManagement::Computer computer{.ID = 0, .IsLocal = true};
  for (std::size_t i = 0; i < Disks.size(); ++i) {
    const Disk& disk = Disks[i];
    computer.Disks.push_back(std::make_shared<DiskManagement::Disk>(
        DiskManagement::Disk{.ID = static_cast<std::uint32_t>(i + 1),
                             .Size = disk.Size,
                             .SectorSize = disk.Spec.SectorSize,
                             .BaseSchema = disk.Spec.Scheme,
                             .NtNumber = disk.Number,
                             .DiskGuid = disk.Spec.Guid,
                             .InterfaceType = disk.Spec.Interface,
                             .InterfaceTypeHuman = disk.Spec.Interface,
                             .HasMbr = disk.Spec.HasMbr.value_or(disk.Spec.Scheme != u"PS_NONE"),
                             .Strid = disk.Spec.Strid,
                             .DevicePath = disk.Spec.DevicePath,
                             .IsFullyCopied = true}));
    computer.Disks.back()->NTSignature = disk.Spec.NTSignature;
  }

  std::uint32_t next = base;
  for (std::size_t g = 0; g < Groups.size(); ++g) {
    const GroupModel& model = Groups[g];
    auto group = std::make_shared<DiskManagement::DiskGroup>();
    group->ID = ++next;
    group->Scheme = model.Scheme;
    // Where two groups list the same disk, it ends up with the ID of the later one.
    for (const std::uint32_t number : model.Disks)
      computer.Disks.at(DiskIdOf(number) - 1)->GroupID = group->ID;
    for (const Walk& walk : WalkGroup(g)) {
      auto space = std::make_shared<DiskManagement::Space>();
      space->ID = ++next;
      space->GroupID = group->ID;
      space->PsType = model.Scheme;
      space->IsPartOfComposite = IsDynamic(model.Scheme);
      // Turns the disk number of the model into the disk's ID, on a copy of the piece. The space
      // and the disk each get an object of their own, so a change to one does not show in the
      // other. The space's size grows by each piece.
      const auto addPiece = [&](SubDisk piece) {
        piece.DiskID = DiskIdOf(piece.DiskID);
        space->SubDisks.push_back(std::make_shared<SubDisk>(piece));
        computer.Disks.at(piece.DiskID - 1)->SubDisks.push_back(std::make_shared<SubDisk>(piece));
        space->Size += piece.Size;
      };
      if (walk.IsFree) {
        addPiece(walk.Piece);
        space->DisplayName = u"Unallocated";
        // Every byte of a free space is free.
        space->FreeSpace = space->Size;
      } else {
        const Region& region = model.Volumes[walk.Region];
        for (const SubDisk& piece : region.Pieces)
          addPiece(piece);
        // A volume of pieces is as large as they are together, its file system too.
        VolumeSpec spec = region.Volume;
        // A size of 0 marks a volume whose size is left to its pieces, and space->Size is their
        // sum only once all have been added above.
        if (spec.Size == 0)
          spec.Size = space->Size;
        // A volume tells the sector of the disk that it starts on.
        const std::uint32_t first =
            region.Pieces.empty() ? model.Disks.at(0) : region.Pieces.front().DiskID;
        space->SpaceVolume = MakeVolume(spec, FindDiskOrNull(first)->Spec.SectorSize);
        space->DisplayName = region.Volume.Label;
        space->FreeSpace = region.Volume.Free;
        // A volume without a mount name of its own is mounted under its Strid.
        space->MountStrid = region.Volume.MountStrid.value_or(region.Volume.Strid);
      }
      group->Spaces.push_back(std::move(space));
    }
    computer.Groups.push_back(std::move(group));
  }
  // A group lists each of its disks as the machine does, with the pieces that its spaces have.
  for (std::size_t g = 0; g < Groups.size(); ++g) {
    // This needs a second pass: the pieces of a disk are complete only when the spaces of all
    // groups have been built.
    for (const std::uint32_t number : Groups[g].Disks) {
      auto copy = std::make_shared<DiskManagement::Disk>(*computer.Disks.at(DiskIdOf(number) - 1));
      // Copying a Disk copies only the pointers to its pieces, so each piece is cloned to keep the
      // group's list apart from the machine's.
      for (auto& piece : copy->SubDisks)
        piece = std::make_shared<SubDisk>(*piece);
      computer.Groups[g]->Disks.push_back(std::move(copy));
    }
  }
  return computer;
}

// Repeats the count of Build without building anything, so the base must be the one that the
// caller's IDs were built with, and the layout unchanged since then. The ID of a group is stepped
// over and found as no space.
DiskLayout::Walk DiskLayout::Locate(std::uint32_t base, std::uint32_t spaceId) const {
  std::uint32_t next = base;
  for (std::size_t g = 0; g < Groups.size(); ++g) {
    ++next;
    for (const Walk& walk : WalkGroup(g)) {
      if (++next == spaceId)
        return walk;
    }
  }
  throw Error(NotFoundCode, u"There is no space " + Decimal(spaceId) + u".");
}

// The reverse of Locate: tells which ID a volume has after a change, given the Position that the
// change returned.
std::uint32_t DiskLayout::IdOf(std::uint32_t base, Position position) const {
  std::uint32_t next = base;
  for (std::size_t g = 0; g < Groups.size(); ++g) {
    ++next;
    for (const Walk& walk : WalkGroup(g)) {
      ++next;
      // Free spaces carry Region 0 as well, so without the test of IsFree a gap could be taken for
      // the group's first volume.
      if (g == position.Group && !walk.IsFree && walk.Region == position.Region)
        return next;
    }
  }
  throw Error(NotFoundCode, u"The volume is gone.");
}

// Tells whether a piece would leave the usable part of its disk or meet a volume of the group
// other than the one at `except`, which is the volume being moved. The piece's disk must be in the
// layout.
bool DiskLayout::Overlaps(const GroupModel& group, std::size_t except, const SubDisk& piece) const {
  const Disk* disk = FindDiskOrNull(piece.DiskID);
  if (piece.Start < FirstStart || piece.Start + piece.Size > disk->Size)
    return true;
  for (std::size_t i = 0; i < group.Volumes.size(); ++i) {
    for (const SubDisk& other : group.Volumes[i].Pieces) {
      // Ends are exclusive: a piece from 10 to 20 MiB does not meet one that starts at 20 MiB.
      if (i != except && other.DiskID == piece.DiskID && other.Start < piece.Start + piece.Size &&
          piece.Start < other.Start + other.Size)
        return true;
    }
  }
  return false;
}

DiskLayout::Position DiskLayout::CreateVolume(std::uint32_t base, std::uint32_t freeSpaceId,
                                              std::uint64_t offset,
                                              std::optional<std::uint64_t> size,
                                              VolumeSpec volume) {
  const Walk walk = Locate(base, freeSpaceId);
  if (!walk.IsFree)
    throw Error(InvalidChangeCode, u"Space " + Decimal(freeSpaceId) + u" is not free.");
  // The offset is tested first, so that the subtraction cannot wrap round, and the size is held
  // against the room left rather than added to the offset, where a huge one could overflow. In 100
  // MiB of free room an offset of 10 MiB leaves 90 MiB, which the volume takes whole if no size is
  // given.
  if (offset >= walk.Piece.Size || size.value_or(0) > walk.Piece.Size - offset)
    throw Error(InvalidChangeCode, u"The volume does not fit into its free space.");
  // A new volume is empty.
  volume.Size = size.value_or(walk.Piece.Size - offset);
  volume.Free = InWholeBlocks(volume, volume.Size);
  const std::size_t group = walk.Group;
  AddRegion(
      group, std::move(volume),
      {{walk.Piece.DiskID, walk.Piece.Start + offset, size.value_or(walk.Piece.Size - offset)}});
  // AddRegion appends, so the new volume is the last of its group's list, wherever it lies on the
  // disk.
  return {group, Groups[group].Volumes.size() - 1};
}

// Moves a volume, resizes it or does both; whichever of the two is not given stays as it is. The
// checks work on a copy of the piece, so a refused change leaves the volume untouched.
DiskLayout::Position DiskLayout::MoveVolume(std::uint32_t base, std::uint32_t spaceId,
                                            std::optional<std::uint64_t> offset,
                                            std::optional<std::uint64_t> size) {
  const Walk walk = Locate(base, spaceId);
  if (walk.IsFree)
    throw Error(InvalidChangeCode, u"Space " + Decimal(spaceId) + u" has no volume.");
  const std::size_t g = walk.Group;
  const std::size_t r = walk.Region;
  GroupModel& group = Groups[g];
  Region& region = group.Volumes[r];
  // The count of pieces decides, not the scheme: a dynamic volume of a single piece can move.
  if (region.Pieces.size() != 1)
    throw Error(InvalidChangeCode, u"A dynamic volume does not move.");
  SubDisk piece = region.Pieces[0];

  // The offset counts from the free space that ends right where the volume starts on its disk,
  // if there is one: in a dynamic group too, which walks its free pieces after its volumes.
  std::uint64_t from = piece.Start;
  for (const Walk& walked : WalkGroup(g)) {
    if (walked.IsFree && walked.Piece.DiskID == piece.DiskID &&
        walked.Piece.Start + walked.Piece.Size == piece.Start)
      from = walked.Piece.Start;
  }
  // With free room from 10 to 30 MiB before a volume at 30 MiB, an offset of 5 MiB puts it at 15
  // MiB; with no free room right before it, the same offset puts it at 35 MiB. No offset gives
  // back the old start.
  piece.Start = from + offset.value_or(piece.Start - from);
  piece.Size = size.value_or(piece.Size);
  const std::uint64_t used = region.Volume.Size - std::min(region.Volume.Free, region.Volume.Size);
  // UsedBytesOf is never below `used`, so past this check the new count of free bytes cannot wrap
  // round. The volume's own region is left out of the overlap test, so it may slide over its old
  // place.
  if (piece.Size < UsedBytesOf(region.Volume) || Overlaps(group, r, piece))
    throw Error(InvalidChangeCode, u"The volume does not fit there.");
  // The blocks in use stay in use, counted on their own.
  VolumeSpec& volume = region.Volume;
  // With 100 blocks of which 40 are free, 60 are in use; shrunk to 80 blocks, the volume keeps 20
  // free. This must come before the new size is stored, as the old block count is derived from the
  // old one.
  if (volume.FreeBlocks) {
    const std::uint64_t blockSize = volume.BlockSize ? volume.BlockSize : BlockSize;
    const std::uint64_t count = volume.Size / blockSize;
    const std::uint64_t usedBlocks = count - std::min(count, *volume.FreeBlocks);
    const std::uint64_t newCount = piece.Size / blockSize;
    volume.FreeBlocks = newCount - std::min(newCount, usedBlocks);
  }
  region.Volume.Free = piece.Size - used;
  region.Volume.Size = piece.Size;
  region.Pieces[0] = piece;
  return {g, r};
}

// Lays a copy of a volume either into free space, as a new volume, or onto an existing volume,
// which keeps its number, Strid and letter. Both ways refuse a size below what the source uses.
DiskLayout::Position DiskLayout::PutVolume(std::uint32_t base, std::uint32_t spaceId,
                                           VolumeSpec volume, std::optional<std::uint64_t> size,
                                           std::optional<std::uint64_t> offsetAsked) {
  const Walk walk = Locate(base, spaceId);
  // What the source holds comes along: its bytes in use stay in use, as far as the space holds.
  const std::uint64_t used = UsedBytesOf(volume);
  if (walk.IsFree) {
    // A new volume of its own, the source as it is under new names.
    const std::uint64_t offset = offsetAsked.value_or(0);
    // An offset past the end of the free space leaves no room instead of wrapping round.
    const std::uint64_t room = walk.Piece.Size - std::min(offset, walk.Piece.Size);
    // Without a size asked, the copy shrinks to the room there is: a source of 50 MiB in 30 MiB of
    // room is laid with 30 MiB, provided that it uses no more than that.
    const std::uint64_t wanted = size.value_or(std::min(volume.Size, room));
    // Room, or a size asked, that cannot hold what the source uses takes nothing of it.
    if (wanted < used)
      throw Error(InvalidChangeCode, u"The volume does not fit there.");
    ForgetNames(volume);
    // The source's count of free blocks belongs to its old size; once it is dropped, blocks are
    // counted from the free bytes again.
    volume.FreeBlocks.reset();
    const Position placed = CreateVolume(base, spaceId, offset, wanted, std::move(volume));
    VolumeSpec& made = Groups[placed.Group].Volumes[placed.Region].Volume;
    // CreateVolume lays every volume as empty, so what the source uses is taken off its free bytes
    // only now.
    made.Free = InWholeBlocks(made, made.Size - std::min(used, made.Size));
    return placed;
  }
  // Onto a volume: the volume where it is, under its names, holding the source's file system and
  // label.
  const std::size_t g = walk.Group;
  const std::size_t r = walk.Region;
  Region& region = Groups[g].Volumes[r];
  VolumeSpec& onto = region.Volume;
  // Nor does a volume, of the size asked or else of its pieces, that cannot hold it.
  std::uint64_t laid = 0;
  for (const SubDisk& piece : region.Pieces)
    laid += piece.Size;
  // The pieces are summed because the size kept in the spec may be 0 for a volume of pieces.
  if (size.value_or(laid) < used)
    throw Error(InvalidChangeCode, u"The volume does not fit there.");
  onto.FileSystem = std::move(volume.FileSystem);
  onto.Label = std::move(volume.Label);
  // Must be set before the free bytes are worked out below, as InWholeBlocks rounds by this block
  // size.
  onto.BlockSize = volume.BlockSize;
  onto.FreeBlocks.reset();
  onto.Free = InWholeBlocks(onto, onto.Size - std::min(used, onto.Size));
  // MoveVolume works out the bytes in use from the size and free bytes just set, so it has to come
  // last.
  if (size || offsetAsked)
    return MoveVolume(base, spaceId, offsetAsked, size);
  return {g, r};
}

// Replaces what a volume is but not where: its number, Strid, size and pieces stay, and the free
// bytes given are capped at that size. All other fields come from the spec passed, so one left at
// its default clears what was there.
DiskLayout::Position DiskLayout::SetVolume(std::uint32_t base, std::uint32_t spaceId,
                                           VolumeSpec volume) {
  const Walk walk = Locate(base, spaceId);
  if (walk.IsFree)
    throw Error(InvalidChangeCode, u"Space " + Decimal(spaceId) + u" has no volume.");
  Region& region = Groups[walk.Group].Volumes[walk.Region];
  volume.Number = region.Volume.Number;
  volume.Strid = region.Volume.Strid;
  volume.Size = region.Volume.Size;
  volume.Free = std::min(volume.Free, volume.Size);
  region.Volume = std::move(volume);
  return {walk.Group, walk.Region};
}

// Only the volume leaves the list; its room joins the gaps beside it at the next walk. Volumes
// after it in the group move down one place, so a Position taken earlier no longer fits them.
void DiskLayout::DeleteVolume(std::uint32_t base, std::uint32_t spaceId) {
  const Walk walk = Locate(base, spaceId);
  if (walk.IsFree)
    throw Error(InvalidChangeCode, u"Space " + Decimal(spaceId) + u" has no volume.");
  auto& volumes = Groups[walk.Group].Volumes;
  volumes.erase(volumes.begin() + static_cast<std::ptrdiff_t>(walk.Region));
}

// Makes volumes of the layout match the spaces of an answer: the ID names the space here, and the
// Space holds what it shall become. Everything is checked and gathered first and the groups are
// changed only afterwards, so a refused answer leaves the layout as it was.
void DiskLayout::TakeAnswered(
    std::uint32_t base,
    const std::vector<std::pair<std::uint32_t, const DiskManagement::Space*>>& answered) {
  struct Taken {
    Position From;
    std::size_t To = 0;
    Region Answered;
  };
  // All are found before any moves, as a move renumbers the spaces after it.
  std::vector<Taken> taken;
  for (const auto& [spaceId, space] : answered) {
    const Walk walk = Locate(base, spaceId);
    const DiskManagement::Volume* volume = space ? space->SpaceVolume.get() : nullptr;
    if (walk.IsFree || !volume)
      throw Error(InvalidChangeCode, u"Space " + Decimal(spaceId) + u" has no volume.");
    // A copy of the volume as it stands, so that fields which are not set below keep their values.
    Region region = Groups[walk.Group].Volumes[walk.Region];
    region.Pieces.clear();
    for (const auto& piece : space->SubDisks) {
      if (!piece || piece->DiskID == 0 || piece->DiskID > Disks.size())
        throw Error(InvalidChangeCode,
                    u"A piece of space " + Decimal(spaceId) + u" is on no disk.");
      // The answer names disks by ID, the model by number.
      region.Pieces.push_back({Disks[piece->DiskID - 1].Number, piece->Start, piece->Size});
    }
    if (region.Pieces.empty())
      throw Error(InvalidChangeCode, u"Space " + Decimal(spaceId) + u" has no piece.");
    // A basic volume laid on another disk than the service's own choice goes to that disk's group.
    std::size_t to = walk.Group;
    // A dynamic volume stays in its group whatever disks its pieces are on. For a basic one the
    // first piece decides, and BasicGroupOf throws if the disk it names has no basic group.
    if (!IsDynamic(Groups[to].Scheme) && Groups[to].Disks.at(0) != region.Pieces[0].DiskID)
      to = BasicGroupOf(DiskIdOf(region.Pieces[0].DiskID));
    VolumeSpec& spec = region.Volume;
    spec.Number = volume->Number;
    spec.Letter = volume->Letter;
    spec.Size = space->Size;
    spec.Free = space->FreeSpace;
    spec.Primary = volume->IsPrimary;
    spec.Active = volume->IsActive;
    spec.Strid = volume->Strid;
    spec.Guid = volume->VolumeGuid;
    spec.DevicePath = volume->DevicePath;
    spec.MountStrid = space->MountStrid;
    spec.DeviceName = volume->DeviceName;
    spec.SectorSize = volume->SectorSize;
    spec.TypeShort = volume->TypeShort;
    spec.Label = volume->HumanName;
    if (const DiskManagement::FileSystem* fs = volume->VolumeFileSystem.get()) {
      spec.FileSystem = fs->FSType;
      spec.FSTypeHuman = fs->FSTypeHuman;
      spec.BlockSize = fs->BlockSize;
      spec.FreeBlocks = fs->FreeBlockCount;
    } else {
      // The block size and counts of the earlier file system came along with the copy and must not
      // outlive it.
      spec.FileSystem = u"FS_NONE";
      spec.FSTypeHuman.reset();
      spec.BlockSize = 0;
      spec.FreeBlocks.reset();
    }
    taken.push_back({{walk.Group, walk.Region}, to, std::move(region)});
  }
  // Those that stay in their group keep their place in its list; the others go last in theirs.
  std::ranges::sort(taken, std::greater{},
                    [](const Taken& each) { return std::pair(each.From.Group, each.From.Region); });
  std::vector<Taken> moved;
  for (Taken& each : taken) {
    auto& volumes = Groups[each.From.Group].Volumes;
    if (each.To == each.From.Group) {
      volumes[each.From.Region] = std::move(each.Answered);
      continue;
    }
    volumes.erase(volumes.begin() + static_cast<std::ptrdiff_t>(each.From.Region));
    moved.push_back(std::move(each));
  }
  // They were gathered from last to first; reversed, they are appended in the order that they had
  // before.
  for (Taken& each : std::views::reverse(moved))
    Groups[each.To].Volumes.push_back(std::move(each.Answered));
}

// The MBR flag set here overrides the default that Build derives from the scheme.
void DiskLayout::MarkDisk(std::uint32_t diskId, std::uint32_t signature, bool hasMbr) {
  if (diskId == 0 || diskId > Disks.size())
    throw Error(NotFoundCode, u"There is no disk with the ID " + Decimal(diskId) + u".");
  Disks[diskId - 1].Spec.NTSignature = signature;
  Disks[diskId - 1].Spec.HasMbr = hasMbr;
}

void DiskLayout::ConvertDisk(std::uint32_t diskId, Text scheme) {
  if (diskId == 0 || diskId > Disks.size())
    throw Error(NotFoundCode, u"There is no disk with the ID " + Decimal(diskId) + u".");
  Disk& disk = Disks[diskId - 1];
  for (GroupModel& group : Groups) {
    // Matches a group that consists of this disk alone; such a group must be empty and takes the
    // new scheme along with the disk.
    if (group.Disks == std::vector{disk.Number}) {
      if (!group.Volumes.empty())
        throw Error(InvalidChangeCode, u"The disk is not blank.");
      group.Scheme = scheme;
    }
  }
  disk.Spec.Scheme = std::move(scheme);
}

// A basic group holds exactly one disk. A dynamic group of just this disk is passed over, so a
// disk with no other group is refused.
std::size_t DiskLayout::BasicGroupOf(std::uint32_t diskId) const {
  if (diskId == 0 || diskId > Disks.size())
    throw Error(NotFoundCode, u"There is no disk with the ID " + Decimal(diskId) + u".");
  const std::uint32_t number = Disks[diskId - 1].Number;
  for (std::size_t g = 0; g < Groups.size(); ++g) {
    if (Groups[g].Disks == std::vector{number} && !IsDynamic(Groups[g].Scheme))
      return g;
  }
  throw Error(InvalidChangeCode, u"Disk " + Decimal(number) + u" is not a basic disk.");
}

void DiskLayout::CopyDisk(std::uint32_t diskId, const DiskLayout& source,
                          std::uint32_t sourceDiskId) {
  // Copied first, as the source may be this very layout.
  const GroupModel from = source.Groups[source.BasicGroupOf(sourceDiskId)];
  // Both disks must have a basic group; the lookup throws before anything has changed.
  const std::size_t target = BasicGroupOf(diskId);
  GroupModel& to = Groups[target];
  Disk& disk = Disks[diskId - 1];
  // The copies keep the starts of their sources, so what must fit is the end of the last volume,
  // not the sum of the sizes. A blank source ends at FirstStart.
  std::uint64_t end = FirstStart;
  for (const Region& region : from.Volumes)
    end = std::max(end, region.Pieces.at(0).Start + region.Pieces.at(0).Size);
  if (end > disk.Size)
    throw Error(InvalidChangeCode,
                u"The volumes of the source do not fit on disk " + Decimal(disk.Number) + u".");
  to.Scheme = from.Scheme;
  disk.Spec.Scheme = from.Scheme;
  // The signature is not taken along; SignCopy settles that by its mode.
  disk.Spec.HasMbr = source.Disks[sourceDiskId - 1].Spec.HasMbr;
  // Volumes added to this disk later go after the copies.
  disk.Next = end;
  to.Volumes.clear();
  for (Region region : from.Volumes) {
    region.Pieces.at(0).DiskID = disk.Number;
    // The copies are volumes of this disk, found as such, under names of their own.
    const std::uint32_t number = region.Volume.Number;
    ForgetNames(region.Volume);
    // The number is put back so that the copies are numbered like their sources, while AddRegion
    // makes a new Strid from it: volume 3 copied to disk 2 becomes "vol-2-3".
    region.Volume.Number = number;
    AddRegion(target, std::move(region.Volume), std::move(region.Pieces));
  }
}

std::uint32_t DiskLayout::SignatureOf(std::uint32_t diskId) const {
  if (diskId == 0 || diskId > Disks.size())
    throw Error(NotFoundCode, u"There is no disk with the ID " + Decimal(diskId) + u".");
  return Disks[diskId - 1].Spec.NTSignature;
}

void DiskLayout::SignCopy(std::uint32_t diskId, std::uint32_t source,
                          DiskManagement::NtSignatureMode mode) {
  using enum DiskManagement::NtSignatureMode;
  std::uint32_t& signature = Disks.at(diskId - 1).Spec.NTSignature;
  // Tells whether a disk other than the one being signed carries the value; that one is recognised
  // by address, as its own signature must not count.
  const auto carried = [&](std::uint32_t value) {
    return std::ranges::any_of(Disks, [&](const Disk& disk) {
      return &disk.Spec.NTSignature != &signature && disk.Spec.NTSignature == value;
    });
  };
  if (mode == NT_SIGNATURE_LITE)
    return;
  // A plain copy takes the source's signature even if another disk carries it. The automatic mode
  // takes it only if it is not 0 and no other disk has it, and otherwise goes on to make a new
  // one.
  if (mode == NT_SIGNATURE_COPY || (mode == NT_SIGNATURE_AUTO && source != 0 && !carried(source))) {
    signature = source;
    return;
  }
  // The XOR keeps the first try apart from the signature that SignatureFor itself gives: disk ID 2
  // starts at 0x51470002 instead of 0x51A90002. The loop then counts up past 0, the source's, the
  // disk's present one and those of the other disks.
  std::uint32_t fresh = SignatureFor(diskId, u"PS_MBR") ^ 0x00EE0000;
  while (fresh == 0 || fresh == source || fresh == signature || carried(fresh))
    ++fresh;
  signature = fresh;
}

// Cuts out a smaller layout of the named disks and volumes. Space IDs in it are counted anew, so
// those of the full layout do not apply to it.
DiskLayout DiskLayout::Select(const std::vector<Text>& strids) const {
  const auto named = [&](const Text& strid) { return std::ranges::count(strids, strid) > 0; };
  DiskLayout selected;
  for (const GroupModel& group : Groups) {
    GroupModel kept = group;
    // Naming any disk of a group keeps all its volumes, and so does naming one volume of a dynamic
    // group. A basic volume named alone keeps only itself and its disk, and the room of the
    // volumes left out then shows as free.
    const bool whole =
        std::ranges::any_of(
            group.Disks,
            [&](std::uint32_t number) { return named(FindDiskOrNull(number)->Spec.Strid); }) ||
        (IsDynamic(group.Scheme) && std::ranges::any_of(group.Volumes, [&](const Region& region) {
           return named(region.Volume.Strid);
         }));
    if (!whole)
      std::erase_if(kept.Volumes,
                    [&](const Region& region) { return !named(region.Volume.Strid); });
    if (!whole && kept.Volumes.empty())
      continue;
    for (const std::uint32_t number : group.Disks)
      selected.Disks.push_back(*FindDiskOrNull(number));
    selected.Groups.push_back(std::move(kept));
  }
  return selected;
}

// Returns a copy with its size filled in, so it can be changed or handed to PutVolume without
// affecting this layout.
VolumeSpec DiskLayout::GetVolume(std::uint32_t base, std::uint32_t spaceId) const {
  const Walk walk = Locate(base, spaceId);
  if (walk.IsFree)
    throw Error(InvalidChangeCode, u"Space " + Decimal(spaceId) + u" has no volume.");
  const Region& region = Groups[walk.Group].Volumes[walk.Region];
  VolumeSpec volume = region.Volume;
  // A volume of pieces is as large as they are together.
  if (volume.Size == 0) {
    for (const SubDisk& piece : region.Pieces)
      volume.Size += piece.Size;
  }
  return volume;
}

}  // namespace Fake
