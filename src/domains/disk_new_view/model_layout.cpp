/*
 * Builds the layout of a machine once from the facts told, and answers the questions put to its
 * disks, groups and spaces from that. The ModelMachine constructor has Make fill a
 * ModelMachineData, and Make ends with Number, which orders the spaces on each disk; from then on
 * the accessors just read. A handle is a pointer to that data with an index into one of its
 * vectors, so it is cheap to copy but does not keep the data alive: some owner of the machine's
 * data must outlast it.
 */
#include "domains/disk_new_view/model_layout.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "definitions/types/disk/partition_style.h"
#include "domains/disk_new_view/disk_reckoning.h"

namespace DiskManagement {

namespace {

// Stands for "no such entry" where an index is kept or returned; test for it before indexing.
constexpr std::uint32_t NoIndex = std::numeric_limits<std::uint32_t>::max();
// A named object, because Strid returns a reference and a temporary empty text would dangle.
const std::u16string NoText;
constexpr std::span<const ModelSpace> NoSpaces;

// Places count from 1: of three handles, place 3 gives handles[2], while 0 and 4 give none.
// Testing for 0 first keeps the subtraction from wrapping.
template <typename Handle>
std::optional<Handle> At(std::span<const Handle> handles, std::uint64_t place) {
  if (place < 1 || place > handles.size())
    return std::nullopt;
  return handles[place - 1];
}

}  // namespace

/// What a machine holds, made once: the facts as told, and what is computed of them.
struct ModelMachineData {
  struct OwnGroup {
    std::uint32_t Id = 0;
    std::u16string Scheme;
    bool Dynamic = false;
    std::vector<ModelDisk> Disks;
    std::vector<ModelSpace> Spaces;
  };
  struct OwnSpace {
    SpaceFacts Facts;
    // An index into GroupData, not the ID of the group.
    std::uint32_t Group = 0;
    // The largest sector among the known disks that its pieces lie on; 0 if there are none.
    std::uint32_t Sector = 0;
    std::uint64_t Bytes = 0;
    bool Boot = false;
    // Counted from 1 over the spaces of all dynamic groups together; 0 for a space of any other
    // group.
    std::uint32_t DynamicPlace = 0;
    // Counted from 1 over the free spaces among those; 0 for a volume.
    std::uint32_t DynamicFreePlace = 0;
  };
  struct OwnDisk {
    DiskFacts Facts;
    // The index of the first group that lists the disk; NoIndex where none does.
    std::uint32_t Group = NoIndex;
  };

  // Handles carry indexes into these three vectors, so entries are appended and must not be
  // reordered or removed. The handle at place i of Disks, Groups or Spaces refers to entry i here.
  std::vector<OwnDisk> DiskData;
  std::vector<OwnGroup> GroupData;
  std::vector<OwnSpace> SpaceData;
  std::vector<ModelDisk> Disks;
  std::vector<ModelGroup> Groups;
  std::vector<ModelSpace> Spaces;
  // Keyed by disk ID, each list in the order in which the spaces start on that disk. A space with
  // pieces on two disks stands in both lists.
  std::map<std::uint32_t, std::vector<ModelSpace>> Volumes;
  std::map<std::uint32_t, std::vector<ModelSpace>> FreeSpaces;
  std::vector<ModelSpace> Dynamic;
  std::vector<ModelSystem> Systems;
  std::uint32_t BootType = 0;
  std::uint32_t DynamicSector = 0;

  void Make(MachineFacts facts);

  // Where two disks share an ID, the first one told is found.
  std::uint32_t DiskIndexOf(std::uint32_t id) const {
    for (std::uint32_t i = 0; i < DiskData.size(); ++i) {
      if (DiskData[i].Facts.Id == id)
        return i;
    }
    return NoIndex;
  }

  // A disk with no such spaces has no key in the map and gets an empty span.
  std::span<const ModelSpace> On(const std::map<std::uint32_t, std::vector<ModelSpace>>& map,
                                 std::uint32_t diskId) const {
    const auto found = map.find(diskId);
    return found == map.end() ? NoSpaces : std::span<const ModelSpace>(found->second);
  }

private:
  void Number();
};

// The order matters: systems are taken first because the boot mark of a space reads them, disks
// come before groups because groups and pieces look disks up by ID, and Number runs last because
// it needs each space with its group.
void ModelMachineData::Make(MachineFacts facts) {
  Systems = std::move(facts.Systems);
  BootType = facts.BootType;
  DynamicSector = facts.DynamicSector;
  for (DiskFacts& disk : facts.Disks) {
    // The handle is made before its data is pushed, so the current size is the index that the data
    // is about to get.
    Disks.push_back(ModelDisk(this, static_cast<std::uint32_t>(DiskData.size())));
    DiskData.push_back({.Facts = std::move(disk)});
  }
  for (GroupFacts& group : facts.Groups) {
    const auto groupIndex = static_cast<std::uint32_t>(GroupData.size());
    OwnGroup own{.Id = group.Id,
                 .Scheme = std::move(group.Scheme),
                 .Dynamic = false,
                 .Disks = {},
                 .Spaces = {}};
    // Asks own.Scheme, since the text of the group told has just been moved away.
    own.Dynamic = PartitionStyle::IsDynamic(own.Scheme);
    for (const std::uint32_t diskId : group.DiskIds) {
      const std::uint32_t disk = DiskIndexOf(diskId);
      // An ID that names no disk of the machine is passed over, so the group lists known disks
      // alone.
      if (disk == NoIndex)
        continue;
      own.Disks.push_back(Disks[disk]);
      // A disk listed by several groups appears in each of their lists, but belongs to the first.
      if (DiskData[disk].Group == NoIndex)
        DiskData[disk].Group = groupIndex;
    }
    for (SpaceFacts& space : group.Spaces) {
      const ModelSpace handle(this, static_cast<std::uint32_t>(SpaceData.size()));
      own.Spaces.push_back(handle);
      Spaces.push_back(handle);
      OwnSpace kept{.Facts = std::move(space), .Group = groupIndex};
      // A piece on an unknown disk still adds its size, but no sector. Pieces on disks of 512 and
      // 4096 give the space a sector of 4096.
      for (const ModelPiece& piece : kept.Facts.Pieces) {
        kept.Bytes = Reckoning::Added(kept.Bytes, piece.Size);
        const std::uint32_t disk = DiskIndexOf(piece.DiskId);
        if (disk != NoIndex)
          kept.Sector = std::max(kept.Sector, DiskData[disk].Facts.Sector);
      }
      // Compares with kept.Facts, as `space` has been moved from; a system that names no boot
      // space marks nothing.
      kept.Boot = std::ranges::any_of(Systems, [&](const ModelSystem& system) {
        return system.BootSpaceId && *system.BootSpaceId == kept.Facts.Id;
      });
      SpaceData.push_back(std::move(kept));
    }
    // A sector told in the facts stands; otherwise the largest of the disks in dynamic groups is
    // taken. The test reads the facts, not the member, which the first dynamic group may already
    // have raised: later groups must still be able to raise it further.
    if (own.Dynamic && !facts.DynamicSector) {
      for (const ModelDisk& disk : own.Disks)
        DynamicSector = std::max(DynamicSector, DiskData[disk.Index].Facts.Sector);
    }
    Groups.push_back(ModelGroup(this, groupIndex));
    GroupData.push_back(std::move(own));
  }
  Number();
}

// Goes through the spaces in the order told, counts those of dynamic groups, and gathers each
// space under the disks that it touches; then sorts each disk's list by start.
void ModelMachineData::Number() {
  // A space counts once on each disk that it has pieces on, where it starts there.
  struct Placed {
    std::uint64_t Start = 0;
    ModelSpace Space;
  };
  std::map<std::uint32_t, std::vector<Placed>> volumes;
  std::map<std::uint32_t, std::vector<Placed>> freeSpaces;
  std::uint32_t dynamicPlaces = 0;
  std::uint32_t dynamicFree = 0;
  for (const ModelSpace& space : Spaces) {
    OwnSpace& own = SpaceData[space.Index];
    if (GroupData[own.Group].Dynamic) {
      Dynamic.push_back(space);
      // For a volume, a free space, a volume and a free space, the places are 1, 2, 3, 4 and the
      // free places 0, 1, 0, 2.
      own.DynamicPlace = ++dynamicPlaces;
      if (!own.Facts.Volume)
        own.DynamicFreePlace = ++dynamicFree;
    }
    std::map<std::uint32_t, std::uint64_t> starts;
    for (const ModelPiece& piece : own.Facts.Pieces) {
      // Keeps the lowest start on each disk: pieces at 500 and 100 of one disk place the space at
      // 100, whatever their order.
      const auto [kept, added] = starts.try_emplace(piece.DiskId, piece.Start);
      if (!added)
        kept->second = std::min(kept->second, piece.Start);
    }
    // Volumes and free spaces are kept apart, so each kind has its own count of places on a disk.
    auto& onDisks = own.Facts.Volume ? volumes : freeSpaces;
    for (const auto& [diskId, start] : starts)
      onDisks[diskId].push_back({start, space});
  }
  const auto order = [](std::map<std::uint32_t, std::vector<Placed>>& placed,
                        std::map<std::uint32_t, std::vector<ModelSpace>>& into) {
    for (auto& [diskId, spaces] : placed) {
      // Stable, so spaces with the same start keep the order in which they were told.
      std::ranges::stable_sort(spaces, {}, &Placed::Start);
      std::vector<ModelSpace>& ordered = into[diskId];
      for (const Placed& each : spaces)
        ordered.push_back(each.Space);
    }
  };
  order(volumes, Volumes);
  order(freeSpaces, FreeSpaces);
}

std::uint64_t ModelPiece::End() const {
  return Reckoning::Added(Start, Size);
}

// ModelDisk.

std::uint32_t ModelDisk::Id() const {
  return Machine->DiskData[Index].Facts.Id;
}
std::uint64_t ModelDisk::Number() const {
  return Machine->DiskData[Index].Facts.Number;
}
std::uint64_t ModelDisk::Size() const {
  return Machine->DiskData[Index].Facts.Size;
}
std::uint32_t ModelDisk::Sector() const {
  return Machine->DiskData[Index].Facts.Sector;
}
// All disks of dynamic groups share the one sector of the machine; any other disk, or one in no
// group, counts in its own.
std::uint32_t ModelDisk::CountSector() const {
  const std::uint32_t group = Machine->DiskData[Index].Group;
  return group != NoIndex && Machine->GroupData[group].Dynamic ? Machine->DynamicSector : Sector();
}
const std::u16string& ModelDisk::Strid() const {
  return Machine->DiskData[Index].Facts.Strid;
}
const std::u16string& ModelDisk::Scheme() const {
  return Machine->DiskData[Index].Facts.Scheme;
}
const std::u16string& ModelDisk::InterfaceType() const {
  return Machine->DiskData[Index].Facts.InterfaceType;
}
std::uint32_t ModelDisk::Host() const {
  return Machine->DiskData[Index].Facts.Host;
}
std::uint32_t ModelDisk::Bus() const {
  return Machine->DiskData[Index].Facts.Bus;
}
std::uint32_t ModelDisk::Target() const {
  return Machine->DiskData[Index].Facts.Target;
}
bool ModelDisk::IsFullyCopied() const {
  return Machine->DiskData[Index].Facts.IsFullyCopied;
}
// The group that the disk's own facts name. It is not matched against Group(), which follows the
// lists of the groups, so the two can differ.
std::uint32_t ModelDisk::NamedGroupId() const {
  return Machine->DiskData[Index].Facts.GroupId;
}
std::optional<ModelGroup> ModelDisk::Group() const {
  const std::uint32_t group = Machine->DiskData[Index].Group;
  return group == NoIndex ? std::nullopt : std::optional<ModelGroup>(Machine->Groups[group]);
}
// Found by ID rather than by index, so two disks of one ID give the same list.
std::span<const ModelSpace> ModelDisk::Volumes() const {
  return Machine->On(Machine->Volumes, Id());
}
std::span<const ModelSpace> ModelDisk::FreeSpaces() const {
  return Machine->On(Machine->FreeSpaces, Id());
}

// ModelGroup.

std::uint32_t ModelGroup::Id() const {
  return Machine->GroupData[Index].Id;
}
const std::u16string& ModelGroup::Scheme() const {
  return Machine->GroupData[Index].Scheme;
}
bool ModelGroup::IsDynamic() const {
  return Machine->GroupData[Index].Dynamic;
}
std::span<const ModelDisk> ModelGroup::Disks() const {
  return Machine->GroupData[Index].Disks;
}
std::span<const ModelSpace> ModelGroup::Spaces() const {
  return Machine->GroupData[Index].Spaces;
}

// ModelSpace.

std::uint32_t ModelSpace::Id() const {
  return Machine->SpaceData[Index].Facts.Id;
}
std::span<const ModelPiece> ModelSpace::Pieces() const {
  return Machine->SpaceData[Index].Facts.Pieces;
}
bool ModelSpace::HasPieceOn(std::uint32_t diskId) const {
  return std::ranges::any_of(Pieces(),
                             [&](const ModelPiece& piece) { return piece.DiskId == diskId; });
}
// The disk of the first piece in the order told, not of the lowest start; none for a space without
// pieces or on an unknown disk.
std::optional<ModelDisk> ModelSpace::FirstDisk() const {
  const std::span<const ModelPiece> pieces = Pieces();
  if (pieces.empty())
    return std::nullopt;
  const std::uint32_t disk = Machine->DiskIndexOf(pieces.front().DiskId);
  return disk == NoIndex ? std::nullopt : std::optional<ModelDisk>(Machine->Disks[disk]);
}
std::uint32_t ModelSpace::Sector() const {
  return Machine->SpaceData[Index].Sector;
}
// Differs from Sector() where disks are mixed: outside dynamic groups, pieces on a disk of 512 and
// then one of 4096 give 512 here and 4096 there. Gives 0 when the first disk is not known.
std::uint32_t ModelSpace::CountSector() const {
  if (IsDynamic())
    return Machine->DynamicSector;
  const std::optional<ModelDisk> disk = FirstDisk();
  return disk ? disk->Sector() : 0;
}
// Null for a free space, which the accessors below test for. The pointer leads into the machine's
// data, so it lasts no longer than that data.
const ModelVolume* ModelSpace::Volume() const {
  const auto& volume = Machine->SpaceData[Index].Facts.Volume;
  return volume ? &*volume : nullptr;
}
std::uint32_t ModelSpace::Number() const {
  const ModelVolume* volume = Volume();
  return volume ? volume->Number : 0;
}
const std::u16string& ModelSpace::Strid() const {
  const ModelVolume* volume = Volume();
  return volume ? volume->Strid : NoText;
}
const std::u16string& ModelSpace::MountStrid() const {
  return Machine->SpaceData[Index].Facts.MountStrid;
}
const std::u16string& ModelSpace::DisplayName() const {
  return Machine->SpaceData[Index].Facts.DisplayName;
}
ModelGroup ModelSpace::Group() const {
  return Machine->Groups[Machine->SpaceData[Index].Group];
}
const std::u16string& ModelSpace::Style() const {
  return Machine->GroupData[Machine->SpaceData[Index].Group].Scheme;
}
bool ModelSpace::IsDynamic() const {
  return Machine->GroupData[Machine->SpaceData[Index].Group].Dynamic;
}
bool ModelSpace::IsBootSpace() const {
  return Machine->SpaceData[Index].Boot;
}
// The inverse of VolumeAt and FreeSpaceAt: counted from 1 among the spaces of its own kind, and 0
// if it has no piece on the disk.
std::uint32_t ModelSpace::PlaceOn(std::uint32_t diskId) const {
  const std::span<const ModelSpace> spaces =
      Machine->On(IsVolume() ? Machine->Volumes : Machine->FreeSpaces, diskId);
  const auto found = std::ranges::find(spaces, *this);
  return found == spaces.end() ? 0 : static_cast<std::uint32_t>(found - spaces.begin() + 1);
}
std::uint32_t ModelSpace::DynamicPlace() const {
  return Machine->SpaceData[Index].DynamicPlace;
}
std::uint32_t ModelSpace::DynamicFreePlace() const {
  return Machine->SpaceData[Index].DynamicFreePlace;
}
std::uint64_t ModelSpace::Bytes() const {
  return Machine->SpaceData[Index].Bytes;
}
std::uint64_t ModelSpace::FreeBytes() const {
  return Machine->SpaceData[Index].Facts.FreeBytes;
}
// Without a file system, the reckoning receives zero blocks of zero size and has the total and
// free bytes alone to go by.
std::uint64_t ModelSpace::UsedBytes() const {
  const ModelVolume* volume = Volume();
  const ModelFileSystem* system = volume && volume->FileSystem ? &*volume->FileSystem : nullptr;
  return Reckoning::UsedBytes(
      Bytes(), FreeBytes(),
      system ? Reckoning::UsedBlocks(system->BlockCount, system->FreeBlockCount) : 0,
      system ? system->BlockSize : 0);
}
// A free space is unused as a whole. For a volume the result stops at 0: 100 bytes with 120
// reckoned as used give 0 instead of wrapping to a huge number.
std::uint64_t ModelSpace::UnusedBytes() const {
  if (!IsVolume())
    return Bytes();
  const std::uint64_t used = UsedBytes();
  return Bytes() > used ? Bytes() - used : 0;
}
// A file system recorded with the type that means none counts as absent.
bool ModelSpace::HasFileSystem() const {
  const ModelVolume* volume = Volume();
  return volume && volume->FileSystem && volume->FileSystem->Type != Reckoning::NoFileSystemType;
}
// Gives 0 for a volume without a file system, and for a free space, whose bytes Room() tells
// instead.
std::uint64_t ModelSpace::GivableBytes() const {
  return HasFileSystem() ? UnusedBytes() : 0;
}
std::uint64_t ModelSpace::Room() const {
  return IsVolume() ? 0 : Bytes();
}

// ModelMachine.

ModelMachine::ModelMachine() : ModelMachine(MachineFacts{}) {}

// The data is placed on the heap before Make runs, because each handle made there stores its
// address; filling a local object and moving it afterwards would leave them all pointing to the
// old place.
ModelMachine::ModelMachine(MachineFacts facts) {
  auto data = std::make_shared<ModelMachineData>();
  data->Make(std::move(facts));
  Data = std::move(data);
}

std::span<const ModelDisk> ModelMachine::Disks() const {
  return Data->Disks;
}
std::span<const ModelGroup> ModelMachine::Groups() const {
  return Data->Groups;
}
std::span<const ModelSpace> ModelMachine::Spaces() const {
  return Data->Spaces;
}
std::span<const ModelSystem> ModelMachine::Systems() const {
  return Data->Systems;
}
std::uint32_t ModelMachine::DynamicSector() const {
  return Data->DynamicSector;
}
std::uint32_t ModelMachine::BootType() const {
  return Data->BootType;
}

std::optional<ModelDisk> ModelMachine::DiskOfId(std::uint32_t id) const {
  const std::uint32_t disk = Data->DiskIndexOf(id);
  return disk == NoIndex ? std::nullopt : std::optional<ModelDisk>(Data->Disks[disk]);
}

// Searches volumes and free spaces alike, and gives the first of the ID.
std::optional<ModelSpace> ModelMachine::SpaceOfId(std::uint32_t id) const {
  const auto found = std::ranges::find(Data->Spaces, id, &ModelSpace::Id);
  return found == Data->Spaces.end() ? std::nullopt : std::optional<ModelSpace>(*found);
}

std::optional<ModelGroup> ModelMachine::GroupOfId(std::uint32_t id) const {
  const auto found = std::ranges::find(Data->Groups, id, &ModelGroup::Id);
  return found == Data->Groups.end() ? std::nullopt : std::optional<ModelGroup>(*found);
}

std::span<const ModelSpace> ModelMachine::VolumesOn(std::uint32_t diskId) const {
  return Data->On(Data->Volumes, diskId);
}
std::span<const ModelSpace> ModelMachine::FreeSpacesOn(std::uint32_t diskId) const {
  return Data->On(Data->FreeSpaces, diskId);
}
std::span<const ModelSpace> ModelMachine::DynamicSpaces() const {
  return Data->Dynamic;
}
std::optional<ModelSpace> ModelMachine::VolumeAt(std::uint32_t diskId, std::uint64_t place) const {
  return At(VolumesOn(diskId), place);
}
std::optional<ModelSpace> ModelMachine::FreeSpaceAt(std::uint32_t diskId,
                                                    std::uint64_t index) const {
  return At(FreeSpacesOn(diskId), index);
}
std::optional<ModelSpace> ModelMachine::DynamicAt(std::uint64_t place) const {
  return At(DynamicSpaces(), place);
}
// Index 0 must match nothing: volumes carry a free place of 0 and would otherwise be returned.
std::optional<ModelSpace> ModelMachine::DynamicFreeAt(std::uint64_t index) const {
  for (const ModelSpace& space : Data->Dynamic) {
    if (index && Data->SpaceData[space.Index].DynamicFreePlace == index)
      return space;
  }
  return std::nullopt;
}

namespace {

/// The last piece of a free space of the machine on the disk for which `touches` holds.
template <typename Touches>
std::optional<ModelPiece> FreePieceWhere(std::span<const ModelSpace> spaces, std::uint32_t diskId,
                                         Touches touches) {
  std::optional<ModelPiece> found;
  for (const ModelSpace& space : spaces) {
    if (space.IsVolume())
      continue;
    for (const ModelPiece& free : space.Pieces()) {
      // Starts are counted per disk, so an offset means something only together with its disk. The
      // loop runs on after a match, and a later one replaces it.
      if (free.DiskId == diskId && touches(free))
        found = free;
    }
  }
  return found;
}

}  // namespace

// Touching means meeting exactly: a free piece at 100 of size 50 lies in front of a piece that
// starts at 150, but not of one at 151.
std::optional<ModelPiece> ModelMachine::FreePieceInFront(const ModelPiece& piece) const {
  return FreePieceWhere(Spaces(), piece.DiskId, [&](const ModelPiece& free) {
    return free.Start + free.Size == piece.Start;
  });
}

// Looks for a free piece that starts at the very end of this one; a gap of a single unit gives
// none.
std::optional<ModelPiece> ModelMachine::FreePieceBehind(const ModelPiece& piece) const {
  return FreePieceWhere(Spaces(), piece.DiskId,
                        [&](const ModelPiece& free) { return free.Start == piece.End(); });
}

// Tells by identity, not by content: a space of another machine is not held, even if both were
// built from equal facts.
bool ModelMachine::Holds(const ModelSpace& space) const {
  return space.Machine == Data.get();
}

}  // namespace DiskManagement
