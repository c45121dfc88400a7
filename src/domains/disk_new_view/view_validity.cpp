#include "domains/disk_new_view/view_validity.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "base/common/format.h"
#include "base/common/guid.h"
#include "base/common/text_conversion.h"
#include "data/schema/unit_conversion.h"
#include "definitions/types/disk/partition_style.h"
#include "domains/disk_new_view/field_difference.h"
#include "domains/disk_new_view/refuse.h"
#include "domains/disk_new_view/space_names.h"
#include "messages/disk_new_view.h"

namespace DiskManagement {
namespace {

using Common::Format;

/// What cannot be: `Key` names it by what matches items across a change (disk IDs, strids, the
/// start of a free space), so that the same fault of the view sent is known in the answer.
struct Fault {
  std::string Key;
  std::u16string Text;
};

std::string GroupKey(const DiskGroup& group) {
  std::vector<std::uint32_t> disks;
  for (const auto& disk : group.Disks)
    disks.push_back(disk ? disk->ID : 0);
  std::ranges::sort(disks);
  std::string key = "group";
  for (const std::uint32_t disk : disks)
    key += " " + std::to_string(disk);
  return key;
}

/// Where a piece ends, or the last byte there is where it would end beyond.
std::uint64_t EndOf(const SubDisk& piece) {
  return piece.Size > std::numeric_limits<std::uint64_t>::max() - piece.Start
             ? std::numeric_limits<std::uint64_t>::max()
             : piece.Start + piece.Size;
}

/// The fields of a disk that a group's copy of it holds as the machine's list does.
constexpr Por::Name IdentityFields[] = {"Size",  "SectorSize", "NtNumber",
                                        "Strid", "DiskGuid",   "BaseSchema"};

/// An item as a name of it leads to it: the disk or space (`Owner`), how a refusal names it, and
/// the field that carries the name.
struct Named {
  std::u16string Item;
  std::u16string Field;
  const Disk* OfDisk = nullptr;
  const Space* OfSpace = nullptr;

  const void* Owner() const { return OfDisk ? static_cast<const void*>(OfDisk) : OfSpace; }
};

/// The name that the field of the item carries.
std::u16string NameIn(const Named& named, const Disk* disk, const Space* space) {
  const Volume* volume = space ? space->SpaceVolume.get() : nullptr;
  if (disk)
    return named.Field == u"Strid" ? disk->Strid : disk->DevicePath;
  if (!space)
    return {};
  if (named.Field == u"MountStrid")
    return space->MountStrid;
  if (!volume)
    return {};
  if (named.Field == u"SpaceVolume.Strid")
    return volume->Strid;
  if (named.Field == u"SpaceVolume.DevicePath")
    return volume->DevicePath;
  return volume->VolumeGuid.IsNull() ? std::u16string() : Common::GuidToText(volume->VolumeGuid);
}

/// The sectors that a disk can have, in bytes: the powers of two between these.
constexpr std::uint32_t MinSector = 512;
constexpr std::uint32_t MaxSector = 65536;

/// The kinds of names that are told apart: a strid is never taken for a device path.
constexpr int Strids = 0;
constexpr int DevicePaths = 1;
constexpr int Guids = 2;

/// A piece of a space, where the space is listed.
struct Placed {
  const Space* Owner;
  std::size_t Index;
  const SubDisk* Piece;
};

/// Each space of a machine with the group that lists it.
using Listing = std::vector<std::pair<const DiskGroup*, const Space*>>;

class Check {
public:
  Check(bool source, const Computer* sent, std::vector<Fault>& out)
    : Source(source), Sent(sent), Out(out) {}

  void Run(const Computer& machine) {
    Machine = &machine;
    for (const auto& disk : machine.Disks) {
      if (disk)
        DisksOfId[disk->ID].push_back(disk.get());
    }
    // A disk that carries another's ID is refused first, and the rules after it hold as well:
    // where two disks carry one ID, a piece or a group's copy is held to the first of them.
    CheckDiskIds();
    CheckGroupDisks(machine);
    CheckGroupedOnce(machine);
    CheckSectorsOfDisks(machine);
    const std::vector<Placed> pieces = CheckListing(machine);
    CheckBounds(pieces);
    CheckOverlaps(pieces);
    CheckDiskLists(machine, pieces);
    CheckPiecesOnSectors(machine, pieces);
    CheckNames(machine);
    CheckSizes();
    CheckCounts();
    CheckVolumeSectors();
    CheckStyles(machine);
    CheckVolumeNumbers();
    CheckOrder(machine);
  }

private:
  void Add(std::string key, std::u16string text) {
    Out.push_back({(Source ? "source " : "target ") + key, std::move(text)});
  }

  std::u16string Name(const Space& space) const {
    return SpaceName(space, Source ? Side::Source : Side::Target);
  }

  /// The IDs of a group's disks, as a refusal lists them.
  static std::u16string DisksOf(const DiskGroup& group) {
    std::u16string disks;
    for (const auto& disk : group.Disks)
      disks += (disks.empty() ? u"" : u", ") + Format(u"{0}", disk ? disk->ID : 0);
    return disks;
  }

  const Disk* OnlyDisk(std::uint32_t id) const {
    const auto found = DisksOfId.find(id);
    return found == DisksOfId.end() ? nullptr : found->second.front();
  }

  /// A sector that a disk can have: a power of two of bytes from 512 to 65536.
  static bool IsSector(std::uint32_t sector) {
    return std::has_single_bit(sector) && sector >= MinSector && sector <= MaxSector;
  }

  /// The sector of the disk of the ID, where it tells one that a disk can have; 0 otherwise.
  std::uint32_t SectorOfDisk(std::uint32_t id) const {
    const Disk* disk = OnlyDisk(id);
    return disk && IsSector(disk->SectorSize) ? disk->SectorSize : 0;
  }

  std::u16string DiskItem(const Disk& disk) const {
    const std::u16string it = Format(Msg::NewViewItemDisk, disk.NtNumber, disk.ID);
    return Source ? Format(Msg::NewViewItemOfSource, it) : it;
  }

  /// Which of two entries of a disk's ID is not its own group's: the group that the machine's
  /// list gives the disk tells it.
  static std::u16string EntryTooMany(const Computer& machine, const Disk& listed,
                                     const DiskGroup& first, const DiskGroup& second) {
    if (&first == &second)
      return std::u16string(Messages::GetText(Msg::NewViewDiskGroupedTwiceInOne));
    std::uint32_t own = listed.GroupID;
    for (const auto& disk : machine.Disks) {
      if (disk && disk->ID == listed.ID) {
        own = disk->GroupID;
        break;
      }
    }
    if (own == first.ID || own == second.ID)
      return Format(Msg::NewViewDiskGroupedTwiceOwn, own, own == first.ID ? second.ID : first.ID);
    return Format(Msg::NewViewDiskGroupedTwiceNeither, own);
  }

  /// A disk is listed by one group, and once in it: two entries of one ID would have a command
  /// find the disk's spaces under either group.
  void CheckGroupedOnce(const Computer& machine) {
    std::map<std::uint32_t, std::pair<const DiskGroup*, std::size_t>> grouped;
    for (const auto& group : machine.Groups) {
      for (std::size_t i = 0; group && i < group->Disks.size(); ++i) {
        const auto& listed = group->Disks[i];
        if (!listed)
          continue;
        const auto [first, fresh] = grouped.emplace(listed->ID, std::pair(group.get(), i));
        if (fresh)
          continue;
        const auto& [other, at] = first->second;
        Add("grouped " + std::to_string(listed->ID) + " " + GroupKey(*other) + " " +
                GroupKey(*group),
            Format(Msg::NewViewDiskGroupedTwice, listed->NtNumber, listed->ID, other->ID, at,
                   group->ID, i, EntryTooMany(machine, *listed, *other, *group)));
      }
    }
  }

  /// A disk's sector is one that a disk can have, and the disk a whole number of them.
  void CheckSectorsOfDisks(const Computer& machine) {
    for (const auto& disk : machine.Disks) {
      if (!disk)
        continue;
      const std::string id = std::to_string(disk->ID);
      if (!IsSector(disk->SectorSize)) {
        Add("sector of disk " + id + " " + std::to_string(disk->SectorSize),
            Format(Msg::NewViewDiskSector, DiskItem(*disk), disk->SectorSize));
        continue;
      }
      if (disk->Size % disk->SectorSize != 0)
        Add("size of disk " + id + " " + std::to_string(disk->Size),
            Format(Msg::NewViewDiskSizeOffSector, DiskItem(*disk), disk->Size, disk->SectorSize,
                   disk->Size / disk->SectorSize * disk->SectorSize));
    }
  }

  /// Every piece lies on whole sectors of its disk, where it starts and in its size: those of the
  /// spaces, and the entries of each disk's own list that no space's piece stands for (one that
  /// does is told of its space). A start off the sectors is told before a size, as the piece in
  /// front of it then ends there.
  void CheckPiecesOnSectors(const Computer& machine, const std::vector<Placed>& pieces) {
    std::set<std::string> told;
    const auto key = [](std::uint32_t disk, const SubDisk& piece) {
      return "off sector " + std::to_string(disk) + " " + std::to_string(piece.Start) + "+" +
             std::to_string(piece.Size);
    };
    for (const bool start : {true, false}) {
      for (const Placed& each : pieces) {
        const SubDisk& piece = *each.Piece;
        const std::uint32_t sector = SectorOfDisk(piece.DiskID);
        const std::uint64_t value = start ? piece.Start : piece.Size;
        if (!sector || value % sector == 0 || !told.insert(key(piece.DiskID, piece)).second)
          continue;
        const Disk& disk = *OnlyDisk(piece.DiskID);
        Add(key(disk.ID, piece),
            Format(Msg::NewViewPieceOffSector, Name(*each.Owner), disk.NtNumber, disk.ID,
                   each.Index, start ? u"Start" : u"Size", value, sector,
                   OnWholeSectors(start, sector), value / sector * sector));
      }
    }
    for (const bool start : {true, false}) {
      for (const auto& disk : machine.Disks) {
        const std::uint32_t sector = disk && IsSector(disk->SectorSize) ? disk->SectorSize : 0;
        for (std::size_t i = 0; sector && i < disk->SubDisks.size(); ++i) {
          const SubDisk* piece = disk->SubDisks[i].get();
          const std::uint64_t value = !piece ? 0 : start ? piece->Start : piece->Size;
          if (!piece || value % sector == 0 || !told.insert(key(disk->ID, *piece)).second)
            continue;
          Add(key(disk->ID, *piece),
              Format(Msg::NewViewDiskEntryOffSector, disk->NtNumber, disk->ID, i,
                     start ? u"Start" : u"Size", value, sector, OnWholeSectors(start, sector),
                     value / sector * sector));
        }
      }
    }
  }

  /// What a start, or a size, on whole sectors of the disk is.
  static std::u16string OnWholeSectors(bool start, std::uint32_t sector) {
    return Format(start ? Msg::NewViewBoundOnSector : Msg::NewViewBoundWholeSectors, sector);
  }

  /// A volume's sector, where it tells one, is that of its disk (SectorOf).
  void CheckVolumeSectors() {
    for (const Space* space : Listed) {
      const Volume* volume = space->SpaceVolume.get();
      const std::uint32_t sector = SectorOf(*space);
      if (volume && volume->SectorSize != 0 && sector != 0 && volume->SectorSize != sector)
        Add("volume sector " + SpaceKey(*space) + " " + std::to_string(volume->SectorSize),
            Format(Msg::NewViewVolumeSector, Name(*space), volume->SectorSize, sector));
    }
  }

  /// A space's partition style is its group's scheme, for volumes and free spaces alike.
  void CheckStyles(const Computer& machine) {
    for (const auto& group : machine.Groups) {
      for (const auto& space : group ? group->Spaces : std::vector<std::shared_ptr<Space>>()) {
        if (space && space->PsType != group->Scheme)
          Add("style " + SpaceKey(*space) + " " + Common::Utf16ToUtf8(space->PsType) + " of " +
                  Common::Utf16ToUtf8(group->Scheme),
              Format(Msg::NewViewStyleNotScheme, Name(*space), space->PsType, group->ID,
                     group->Scheme));
      }
    }
  }

  /// A volume's number names it on each disk that it lies on: not 0, and no other volume there
  /// carries it. A refusal offers the number after the highest that the disk's volumes carry, or,
  /// where that is the largest number there is, the lowest from 1 that none of them carries.
  void CheckVolumeNumbers() {
    std::map<std::uint32_t, std::map<std::uint32_t, const Space*>> onDisk;
    std::map<std::uint32_t, std::set<std::uint32_t>> carried;
    for (const Space* space : Listed) {
      if (!space->SpaceVolume)
        continue;
      for (const std::uint32_t disk : DisksUnder(*space))
        carried[disk].insert(space->SpaceVolume->Number);
    }
    std::map<std::uint32_t, std::uint32_t> offered;
    for (const auto& [disk, numbers] : carried) {
      std::uint32_t offer = *numbers.rbegin() + 1;
      // One past the largest number wraps to 0, which names no volume.
      for (offer = offer == 0 ? 1 : offer; numbers.contains(offer); ++offer) {
      }
      offered[disk] = offer;
    }
    for (const Space* space : Listed) {
      if (!space->SpaceVolume)
        continue;
      const std::uint32_t number = space->SpaceVolume->Number;
      for (const std::uint32_t id : DisksUnder(*space)) {
        const Disk& disk = *OnlyDisk(id);
        if (number == 0) {
          Add("volume number 0 " + std::to_string(id) + " " + SpaceKey(*space),
              Format(Msg::NewViewVolumeNumberNone, Name(*space), disk.NtNumber, id, offered[id]));
          continue;
        }
        const auto [other, fresh] = onDisk[id].emplace(number, space);
        if (!fresh)
          Add("volume number " + std::to_string(id) + " " + std::to_string(number) + " " +
                  SpaceKey(*other->second) + " " + SpaceKey(*space),
              Format(Msg::NewViewVolumeNumberShared, Name(*space), number, Name(*other->second),
                     disk.NtNumber, id, offered[id]));
      }
    }
  }

  /// The disks of the machine that a space's pieces lie on, each once, in the order of its pieces.
  std::vector<std::uint32_t> DisksUnder(const Space& space) const {
    std::vector<std::uint32_t> disks;
    for (const auto& piece : space.SubDisks) {
      if (piece && OnlyDisk(piece->DiskID) &&
          std::ranges::find(disks, piece->DiskID) == disks.end())
        disks.push_back(piece->DiskID);
    }
    return disks;
  }

  /// A basic group lists its spaces in the order in which they start on their disk (by their
  /// first piece), as the listings number them: a space listed before one that starts in front of
  /// it is refused, naming both, their places and their starts.
  void CheckOrder(const Computer& machine) {
    for (const auto& group : machine.Groups) {
      if (!group || PartitionStyle::IsDynamic(group->Scheme))
        continue;
      // Of each disk, the space listed so far that starts last, with its place.
      std::map<std::uint32_t, std::pair<const Space*, std::size_t>> furthest;
      for (std::size_t place = 0; place < group->Spaces.size(); ++place) {
        const Space* space = group->Spaces[place].get();
        const SubDisk* first =
            space && !space->SubDisks.empty() ? space->SubDisks.front().get() : nullptr;
        if (!first)
          continue;
        const auto found = furthest.find(first->DiskID);
        if (found == furthest.end()) {
          furthest.emplace(first->DiskID, std::pair(space, place));
          continue;
        }
        const auto [before, at] = found->second;
        const std::uint64_t beforeStart = before->SubDisks.front()->Start;
        if (first->Start >= beforeStart) {
          found->second = {space, place};
          continue;
        }
        const Disk* disk = OnlyDisk(first->DiskID);
        Add("order " + SpaceKey(*before) + " " + SpaceKey(*space),
            Format(Msg::NewViewSpacesOutOfOrder, Name(*before), at, Name(*space), place, group->ID,
                   beforeStart, disk ? disk->NtNumber : 0, first->DiskID, first->Start));
      }
    }
  }

  /// A disk's ID names one disk: of two that carry one, the later in the machine's list is told
  /// with the first, or the one that the view sent held under another ID (found by its strid),
  /// with the ID that it had there.
  void CheckDiskIds() {
    for (const auto& [id, disks] : DisksOfId) {
      for (std::size_t i = 1; i < disks.size(); ++i) {
        const Disk* told = disks[i];
        const Disk* other = disks.front();
        std::optional<std::uint32_t> was = IdAsSent(*told);
        if (!was || *was == id) {
          if (const std::optional<std::uint32_t> before = IdAsSent(*other); before && *before != id)
            std::swap(told, other), was = before;
        }
        const auto item = [&](const Disk& disk) {
          const std::u16string it =
              Format(Msg::NewViewDiskIdentity, disk.NtNumber, disk.ID, disk.Strid, disk.Size);
          return Source ? Format(Msg::NewViewItemOfSource, it) : it;
        };
        Add("one id " + std::to_string(id) + " " + Common::Utf16ToUtf8(disks.front()->Strid) + " " +
                Common::Utf16ToUtf8(disks[i]->Strid),
            Format(Msg::NewViewDiskIdShared, item(*told), id, item(*other),
                   was && *was != id ? Format(Msg::NewViewDiskIdAsSent, *was) : std::u16string()));
      }
    }
  }

  /// The ID under which the view sent held the disk of the same strid and number, if it held one.
  std::optional<std::uint32_t> IdAsSent(const Disk& disk) const {
    for (const auto& before : Sent ? Sent->Disks : std::vector<std::shared_ptr<Disk>>()) {
      if (before && !disk.Strid.empty() && before->Strid == disk.Strid &&
          before->NtNumber == disk.NtNumber)
        return before->ID;
    }
    return std::nullopt;
  }

  /// A group's disks are copies of the machine's, of the same number, strid, size and scheme.
  void CheckGroupDisks(const Computer& machine) {
    for (const auto& group : machine.Groups) {
      if (!group)
        continue;
      for (std::size_t i = 0; i < group->Disks.size(); ++i) {
        const auto& listed = group->Disks[i];
        if (!listed)
          continue;
        const Disk* own = OnlyDisk(listed->ID);
        if (!own) {
          Add(GroupKey(*group) + " lists unknown disk " + std::to_string(listed->ID),
              Format(Msg::NewViewGroupDiskUnknown, listed->ID, group->ID) +
                  ListedAsSent(*group, i, listed->ID));
          continue;
        }
        // What names the disk and measures it: a group's copy that tells another of these
        // would have a command act on another disk, or on room that is not there.
        if (std::tie(listed->Size, listed->SectorSize, listed->NtNumber, listed->Strid,
                     listed->DiskGuid,
                     listed->BaseSchema) == std::tie(own->Size, own->SectorSize, own->NtNumber,
                                                     own->Strid, own->DiskGuid, own->BaseSchema))
          continue;
        Por::Unit copy = Por::Serialization::SerializeToUnit(*listed);
        Por::Unit original = Por::Serialization::SerializeToUnit(*own);
        for (const Por::Name field : IdentityFields) {
          const Por::Unit* in = copy.FindProperty(field);
          const Por::Unit* of = original.FindProperty(field);
          if (!in || !of || *in == *of)
            continue;
          CompareFields(*in, *of, [&](std::string, std::u16string was, std::u16string is) {
            const std::u16string both =
                Format(Msg::NewViewDiskChanged, listed->NtNumber, listed->ID, listed->Strid,
                       listed->Size, own->NtNumber, own->Strid, own->Size);
            Add(GroupKey(*group) + " disk " + std::to_string(listed->ID) + " " + std::string(field),
                Format(Msg::NewViewGroupDiskOther, both, group->ID,
                       Common::Utf8ToUtf16(std::string(field)), was, is));
          });
        }
      }
    }
  }

  /// The disk that the group of the same number in the view sent lists at the place, as the
  /// value that the entry had.
  std::u16string ListedAsSent(const DiskGroup& group, std::size_t index, std::uint32_t id) const {
    // The group sent of the same number, or, as groups may be numbered anew, the one that lists
    // the same disks at every other place (a group is named by the disks that it lists).
    const auto sameElsewhere = [&](const DiskGroup& before) {
      if (before.Disks.size() != group.Disks.size() || before.Disks.size() < 2)
        return false;
      for (std::size_t i = 0; i < before.Disks.size(); ++i) {
        if (i != index &&
            (!before.Disks[i] || !group.Disks[i] || before.Disks[i]->ID != group.Disks[i]->ID))
          return false;
      }
      return true;
    };
    for (const auto& before : Sent ? Sent->Groups : std::vector<std::shared_ptr<DiskGroup>>()) {
      if (before && (before->ID == group.ID || sameElsewhere(*before)) &&
          index < before->Disks.size() && before->Disks[index] && before->Disks[index]->ID != id)
        return Format(Msg::NewViewGroupDiskWas, index, id, before->Disks[index]->ID);
    }
    return Format(Msg::NewViewGroupDiskIs, index, id);
  }

  /// Each space once, in the group that it names; returns the pieces of the spaces, each once.
  std::vector<Placed> CheckListing(const Computer& machine) {
    const Listing once = ListOnce(machine);
    CheckNumbers(machine, once);
    return PlacePieces(machine, once);
  }

  /// Each space with the group that lists it, once: a space listed again is refused.
  Listing ListOnce(const Computer& machine) {
    std::map<std::pair<std::uint32_t, std::string>, const DiskGroup*> seen;
    Listing once;
    for (const auto& group : machine.Groups) {
      for (const auto& space : group ? group->Spaces : std::vector<std::shared_ptr<Space>>()) {
        if (!space)
          continue;
        const std::string key = SpaceKey(*space);
        const auto [first, added] = seen.emplace(std::pair(space->ID, key), group.get());
        if (added) {
          once.emplace_back(group.get(), space.get());
          Listed.push_back(space.get());
        } else
          Add("twice " + key,
              Format(Msg::NewViewSpaceTwice, Name(*space), first->second->ID, group->ID));
      }
    }
    return once;
  }

  /// A space's number names it alone: a view that numbers two spaces alike, or one with none,
  /// leaves which of them a later request means to the service.
  void CheckNumbers(const Computer& machine, const Listing& once) {
    std::map<std::uint32_t, const DiskGroup*> groups;
    for (const auto& group : machine.Groups) {
      if (group)
        groups.emplace(group->ID, group.get());
    }
    std::map<std::uint32_t, const Space*> numbered;
    for (const auto& [group, space] : once) {
      if (space->ID == 0) {
        Add("unnumbered " + SpaceKey(*space), Format(Msg::NewViewSpaceNoId, Name(*space)));
        continue;
      }
      // Groups and spaces are numbered alike, as a request may name either by its number.
      if (const auto sharing = groups.find(space->ID); sharing != groups.end()) {
        const std::u16string name =
            Format(Msg::NewViewItemGroup, sharing->second->ID, DisksOf(*sharing->second));
        Add("one number " + GroupKey(*sharing->second) + " " + SpaceKey(*space),
            Format(Msg::NewViewSpaceIdShared, Name(*space), space->ID,
                   Source ? Format(Msg::NewViewItemOfSource, name) : name));
      }
      const auto [other, fresh] = numbered.emplace(space->ID, space);
      if (!fresh && SpaceKey(*other->second) != SpaceKey(*space))
        Add("one number " + SpaceKey(*other->second) + " " + SpaceKey(*space),
            Format(Msg::NewViewSpaceIdShared, Name(*space), space->ID, Name(*other->second)));
    }
  }

  /// The pieces of the spaces listed, each once: a space lies in the group that it names, of
  /// pieces of that group's disks.
  std::vector<Placed> PlacePieces(const Computer& machine, const Listing& once) {
    std::vector<Placed> pieces;
    for (const auto& [group, space] : once) {
      if (space->GroupID != group->ID) {
        const auto named = std::ranges::find_if(machine.Groups, [&](const auto& other) {
          return other && other->ID == space->GroupID;
        });
        const std::string naming = named == machine.Groups.end()
                                       ? "#" + std::to_string(space->GroupID)
                                       : GroupKey(**named);
        Add(SpaceKey(*space) + " in " + GroupKey(*group) + " names " + naming,
            Format(Msg::NewViewSpaceGroupOther, Name(*space), group->ID, space->GroupID));
      }
      for (std::size_t i = 0; i < space->SubDisks.size(); ++i) {
        const SubDisk* piece = space->SubDisks[i].get();
        if (!piece)
          continue;
        pieces.push_back({space, i, piece});
        // A group's spaces are made of pieces of its own disks.
        if (DisksOfId.contains(piece->DiskID) &&
            std::ranges::none_of(
                group->Disks, [&](const auto& disk) { return disk && disk->ID == piece->DiskID; }))
          Add(SpaceKey(*space) + " piece " + std::to_string(i) + " outside " + GroupKey(*group),
              Format(Msg::NewViewPieceOutsideGroup, Name(*space), piece->DiskID, i, group->ID,
                     DisksOf(*group)) +
                  ListedOtherwise(i, *piece));
      }
    }
    return pieces;
  }

  void CheckBounds(const std::vector<Placed>& pieces) {
    for (const Placed& each : pieces) {
      const SubDisk& piece = *each.Piece;
      const std::string key = SpaceKey(*each.Owner) + " piece " + std::to_string(each.Index);
      const Disk* disk = OnlyDisk(piece.DiskID);
      if (!disk) {
        Add(key + " on unknown disk " + std::to_string(piece.DiskID),
            Format(Msg::NewViewPieceNoDisk, Name(*each.Owner), piece.DiskID, each.Index) +
                ListedOtherwise(each.Index, piece));
      } else if (piece.Size > disk->Size || piece.Start > disk->Size - piece.Size) {
        Add(key + " past " + std::to_string(piece.Start) + "+" + std::to_string(piece.Size) +
                " of " + std::to_string(disk->Size),
            Format(Msg::NewViewPiecePastEnd, Name(*each.Owner), disk->NtNumber, disk->ID,
                   each.Index, piece.Start, piece.Size, disk->Size) +
                ListedOtherwise(each.Index, piece));
      }
    }
  }

  void CheckOverlaps(const std::vector<Placed>& pieces) {
    std::map<std::uint32_t, std::vector<const Placed*>> byDisk;
    for (const Placed& each : pieces) {
      if (each.Piece->Size > 0)
        byDisk[each.Piece->DiskID].push_back(&each);
    }
    for (auto& [diskId, onDisk] : byDisk) {
      std::ranges::stable_sort(onDisk, {}, [](const Placed* each) { return each->Piece->Start; });
      const Placed* reaching = nullptr;
      for (const Placed* each : onDisk) {
        if (reaching && each->Piece->Start < EndOf(*reaching->Piece)) {
          const Disk* disk = OnlyDisk(diskId);
          Add("overlap " + std::to_string(diskId) + " " + SpaceKey(*reaching->Owner) + " " +
                  SpaceKey(*each->Owner),
              Format(Msg::NewViewPiecesOverlap, Name(*reaching->Owner), Name(*each->Owner),
                     disk ? disk->NtNumber : 0, diskId, EndOf(*reaching->Piece), each->Piece->Start,
                     reaching->Index, reaching->Piece->Start, each->Index) +
                  ListedOtherwise(reaching->Index, *reaching->Piece) +
                  ListedOtherwise(each->Index, *each->Piece));
        }
        if (!reaching || EndOf(*each->Piece) > EndOf(*reaching->Piece))
          reaching = each;
      }
    }
  }

  /// A disk's SubDisks are the pieces that the spaces have on it, of any number of bytes but none.
  /// A piece that the disk lists otherwise, at the same byte or of the same size, is told by the
  /// entry of its list and the field in which the two differ.
  void CheckDiskLists(const Computer& machine, const std::vector<Placed>& pieces) {
    for (const auto& disk : machine.Disks) {
      if (disk)
        CheckDiskList(*disk, pieces);
    }
  }

  /// The entries of a disk's list, by their place there, with the place of each in the list.
  using Entries = std::multimap<std::pair<std::uint64_t, std::uint64_t>, std::size_t>;

  void CheckDiskList(const Disk& disk, const std::vector<Placed>& pieces) {
    // The entries of the disk's list that no space's piece stands for.
    Entries listed;
    for (std::size_t i = 0; i < disk.SubDisks.size(); ++i) {
      const auto& piece = disk.SubDisks[i];
      if (piece && piece->Size > 0)
        listed.emplace(std::pair(piece->Start, piece->Size), i);
    }
    std::vector<const Placed*> unlisted;
    for (const Placed& each : pieces) {
      const SubDisk& piece = *each.Piece;
      if (piece.DiskID != disk.ID || piece.Size == 0)
        continue;
      const auto found = listed.find({piece.Start, piece.Size});
      if (found != listed.end())
        listed.erase(found);
      else
        unlisted.push_back(&each);
    }
    // Entries of no bytes, which a disk need not list, may stand for a piece listed otherwise.
    for (std::size_t i = 0; i < disk.SubDisks.size(); ++i) {
      const auto& piece = disk.SubDisks[i];
      if (piece && piece->Size == 0)
        listed.emplace(std::pair(piece->Start, piece->Size), i);
    }
    TellUnlisted(disk, unlisted, listed);
    TellExtra(disk, listed, pieces);
  }

  /// Each piece that the disk does not list, and the entry that stands for it otherwise, which is
  /// then taken out of the entries.
  void TellUnlisted(const Disk& disk, const std::vector<const Placed*>& unlisted, Entries& listed) {
    for (const Placed* each : unlisted) {
      const SubDisk& piece = *each->Piece;
      const std::string key = "unlisted " + std::to_string(disk.ID) + " " + SpaceKey(*each->Owner) +
                              " " + std::to_string(piece.Start) + "+" + std::to_string(piece.Size);
      const std::u16string missing = Format(Msg::NewViewDiskPieceUnlisted, disk.NtNumber, disk.ID,
                                            Name(*each->Owner), piece.Start, piece.Size);
      const auto other = std::ranges::find_if(listed, [&](const auto& entry) {
        return entry.first.first == piece.Start || entry.first.second == piece.Size;
      });
      if (other == listed.end()) {
        Add(key, missing);
        continue;
      }
      const auto [start, size] = other->first;
      const bool sized = start == piece.Start;
      Add(key,
          Format(Msg::NewViewDiskPieceOther, missing, other->second, sized ? u"Size" : u"Start",
                 sized ? size : start, sized ? piece.Size : piece.Start, each->Index));
      listed.erase(other);
    }
  }

  /// Each entry of bytes that no piece stands for.
  void TellExtra(const Disk& disk, const Entries& listed, const std::vector<Placed>& pieces) {
    for (const auto& [place, index] : listed) {
      const auto [start, size] = place;
      if (size == 0)
        continue;
      // A space's piece that starts there, of another size, stands for the entry.
      std::u16string of;
      for (const Placed& each : pieces) {
        if (of.empty() && each.Piece->DiskID == disk.ID && each.Piece->Start == start &&
            each.Piece->Size != size)
          of = Format(Msg::NewViewDiskPieceExtraOf, Name(*each.Owner), each.Index, each.Piece->Size,
                      size);
      }
      Add("extra " + std::to_string(disk.ID) + " " + std::to_string(start) + "+" +
              std::to_string(size),
          Format(Msg::NewViewDiskPieceExtra, disk.NtNumber, disk.ID, start, size) +
              Format(Msg::NewViewDiskPieceExtraAt, index) + of);
    }
  }

  /// Each name that a later request sends leads to one item of the machine: a disk, or a space
  /// with its volume. The strids (a disk's and a volume's `Strid`, a space's `MountStrid`) are one
  /// name space, as each is sent where the service looks up a strid; device paths (of disks and
  /// volumes) and volume GUIDs are two others. An empty name, or the null GUID, names nothing. A
  /// disk and a volume carry a strid, as requests name them by it, and of a backup's source each
  /// volume's space a `MountStrid` too, which a mount sends as its device.
  void CheckNames(const Computer& machine) {
    std::map<std::pair<int, std::u16string>, Named> named;
    const auto name = [&](int kind, const std::u16string& value, Named item) {
      if (value.empty())
        return;
      const auto [first, fresh] = named.emplace(std::pair(kind, value), item);
      if (fresh || first->second.Owner() == item.Owner())
        return;
      // Of the two, the one that the view sent named otherwise is told, with the name it had.
      const Named* told = &item;
      const Named* other = &first->second;
      std::optional<std::u16string> was = AsSent(item);
      if (!was || *was == value) {
        if (std::optional<std::u16string> before = AsSent(first->second);
            before && *before != value)
          std::swap(told, other), was = before;
      }
      Add("one name " + std::to_string(kind) + " " + Common::Utf16ToUtf8(value),
          Format(Msg::NewViewNameShared, told->Item, told->Field, value, other->Item, other->Field,
                 was && *was != value ? Format(Msg::NewViewNameAsSent, *was) : std::u16string()));
    };
    const auto present = [&](const std::u16string& value, const Named& item, std::string key) {
      if (value.empty())
        Add("unnamed " + key + " " + Common::Utf16ToUtf8(item.Field),
            Format(Msg::NewViewNameMissing, item.Item, item.Field));
    };
    for (const auto& disk : machine.Disks) {
      if (!disk)
        continue;
      const std::u16string item = Format(Msg::NewViewItemDisk, disk->NtNumber, disk->ID);
      const std::u16string it = Source ? Format(Msg::NewViewItemOfSource, item) : item;
      present(disk->Strid, {it, u"Strid", disk.get()}, "disk " + std::to_string(disk->ID));
      name(Strids, disk->Strid, {it, u"Strid", disk.get()});
      name(DevicePaths, disk->DevicePath, {it, u"DevicePath", disk.get()});
    }
    for (const Space* space : Listed) {
      const std::u16string it = Name(*space);
      const Volume* volume = space->SpaceVolume.get();
      if (volume) {
        present(volume->Strid, {it, u"SpaceVolume.Strid", nullptr, space}, SpaceKey(*space));
        if (Source)
          present(space->MountStrid, {it, u"MountStrid", nullptr, space}, SpaceKey(*space));
        name(Strids, volume->Strid, {it, u"SpaceVolume.Strid", nullptr, space});
        name(DevicePaths, volume->DevicePath, {it, u"SpaceVolume.DevicePath", nullptr, space});
        if (!volume->VolumeGuid.IsNull())
          name(Guids, Common::GuidToText(volume->VolumeGuid),
               {it, u"SpaceVolume.VolumeGuid", nullptr, space});
      }
      name(Strids, space->MountStrid, {it, u"MountStrid", nullptr, space});
    }
  }

  /// A space, a volume's or a free one, is as large as its pieces together.
  void CheckSizes() {
    for (const Space* space : Listed) {
      std::uint64_t pieces = 0;
      for (const auto& piece : space->SubDisks) {
        const std::uint64_t size = piece ? piece->Size : 0;
        pieces = size > std::numeric_limits<std::uint64_t>::max() - pieces
                     ? std::numeric_limits<std::uint64_t>::max()
                     : pieces + size;
      }
      if (space->Size != pieces)
        Add("size of pieces " + SpaceKey(*space),
            Format(Msg::NewViewSizeNotPieces, Name(*space), space->Size, pieces));
    }
  }

  /// The sector of the disks that the space lies on, the largest where they differ; 0 where none
  /// tells one.
  std::uint32_t SectorOf(const Space& space) const {
    std::uint32_t sector = 0;
    for (const auto& piece : space.SubDisks) {
      if (const Disk* disk = piece ? OnlyDisk(piece->DiskID) : nullptr)
        sector = std::max(sector, disk->SectorSize);
    }
    return sector;
  }

  /// A space holds no more free bytes than bytes. A file system's block is a power of two of
  /// bytes, no less than the sector of its disk; it holds no more free blocks than blocks, and
  /// its blocks fit in its volume, those in use first.
  void CheckCounts() {
    for (const Space* space : Listed) {
      const std::string key = SpaceKey(*space);
      if (space->FreeSpace > space->Size)
        Add("free above size " + key,
            Format(Msg::NewViewFreeAboveSize, Name(*space), space->FreeSpace, space->Size));
      else if (!space->SpaceVolume && space->FreeSpace != space->Size)
        Add("free not size " + key,
            Format(Msg::NewViewFreeNotSize, Name(*space), space->FreeSpace, space->Size));
      const FileSystem* system =
          space->SpaceVolume ? space->SpaceVolume->VolumeFileSystem.get() : nullptr;
      if (!system)
        continue;
      // A record of FS_NONE is held as any other: the reckoning reads its counts alike.
      if (system->Size > space->Size)
        Add("file system above size " + key,
            Format(Msg::NewViewFileSystemAboveSize, Name(*space), system->Size, space->Size));
      const std::uint32_t sector = SectorOf(*space);
      if (!std::has_single_bit(system->BlockSize) || system->BlockSize < sector) {
        Add("block size " + key,
            sector ? Format(Msg::NewViewBlockSizeOfSectors, Name(*space), system->BlockSize, sector)
                   : Format(Msg::NewViewBlockSizeNotPower, Name(*space), system->BlockSize));
        continue;
      }
      if (system->FreeBlockCount > system->BlockCount) {
        Add("free blocks above count " + key, Format(Msg::NewViewFreeBlocksAboveCount, Name(*space),
                                                     system->FreeBlockCount, system->BlockCount));
        continue;
      }
      const std::uint64_t fit = space->Size / system->BlockSize;
      if (system->BlockCount <= fit)
        continue;
      // Blocks that would fit: as many of this size, or blocks of a smaller size that the rule
      // above takes, where there is one.
      const std::uint64_t largest = std::bit_floor(space->Size / system->BlockCount);
      const std::uint64_t least = std::max<std::uint64_t>(sector, 1);
      const std::u16string smaller =
          largest >= least ? Format(Msg::NewViewBlockSizeFromTo, least, largest) : std::u16string();
      // So many blocks hold no more free ones than that.
      const std::u16string fewer =
          system->FreeBlockCount > fit ? Format(Msg::NewViewFreeBlocksUpTo, fit) : std::u16string();
      const std::uint64_t used = system->BlockCount - system->FreeBlockCount;
      if (used > fit)
        Add("used blocks above size " + key,
            Format(Msg::NewViewUsedBlocksAboveSize, Name(*space), used, system->BlockCount,
                   system->FreeBlockCount, system->BlockSize, space->Size, fit, fewer + smaller));
      else
        Add("blocks above size " + key,
            Format(Msg::NewViewBlocksAboveSize, Name(*space), system->BlockCount, system->BlockSize,
                   space->Size, fit, fewer + smaller));
    }
  }

  /// The name that the view sent gave the item in the field: the disk of its ID, the space that
  /// starts where it does; none where the view sent holds no such item.
  std::optional<std::u16string> AsSent(const Named& named) const {
    if (!Sent)
      return std::nullopt;
    if (named.OfDisk) {
      for (const auto& disk : Sent->Disks) {
        if (disk && disk->ID == named.OfDisk->ID)
          return NameIn(named, disk.get(), nullptr);
      }
      return std::nullopt;
    }
    const auto firstPiece = [](const Space& space) {
      const SubDisk* piece = space.SubDisks.empty() ? nullptr : space.SubDisks.front().get();
      return piece ? std::optional(std::pair(piece->DiskID, piece->Start)) : std::nullopt;
    };
    const auto place = firstPiece(*named.OfSpace);
    for (const auto& group : place ? Sent->Groups : std::vector<std::shared_ptr<DiskGroup>>()) {
      for (const auto& space : group ? group->Spaces : std::vector<std::shared_ptr<Space>>()) {
        if (space && firstPiece(*space) == place)
          return NameIn(named, nullptr, space.get());
      }
    }
    return std::nullopt;
  }

  /// Where the disks' own lists hold the piece otherwise, which tells the value that the piece had:
  /// an entry that no space's piece stands for, of the same start and size on another disk, or on
  /// its disk of the same start or the same size.
  std::u16string ListedOtherwise(std::size_t index, const SubDisk& piece) const {
    std::set<std::tuple<std::uint32_t, std::uint64_t, std::uint64_t>> held;
    for (const auto& group : Machine->Groups) {
      for (const auto& space : group ? group->Spaces : std::vector<std::shared_ptr<Space>>()) {
        for (const auto& each : space ? space->SubDisks : std::vector<std::shared_ptr<SubDisk>>()) {
          if (each)
            held.emplace(each->DiskID, each->Start, each->Size);
        }
      }
    }
    std::u16string found;
    for (const auto& disk : Machine->Disks) {
      for (std::size_t k = 0; disk && k < disk->SubDisks.size() && found.empty(); ++k) {
        const SubDisk* entry = disk->SubDisks[k].get();
        if (!entry || held.contains({disk->ID, entry->Start, entry->Size}))
          continue;
        if (disk->ID != piece.DiskID && entry->Start == piece.Start && entry->Size == piece.Size)
          found = Format(Msg::NewViewPieceListedOn, index, piece.DiskID, disk->ID, k);
        else if (disk->ID == piece.DiskID && entry->Start == piece.Start &&
                 entry->Size != piece.Size)
          found = Format(Msg::NewViewPieceListedAs, index, u"Size", piece.Size, entry->Size, k);
        else if (disk->ID == piece.DiskID && entry->Size == piece.Size &&
                 entry->Start != piece.Start)
          found = Format(Msg::NewViewPieceListedAs, index, u"Start", piece.Start, entry->Start, k);
      }
    }
    return found;
  }

  bool Source;
  const Computer* Sent;
  const Computer* Machine = nullptr;
  std::vector<Fault>& Out;
  std::map<std::uint32_t, std::vector<const Disk*>> DisksOfId;
  /// The spaces of the machine, each once, as its groups list them.
  std::vector<const Space*> Listed;
};

std::vector<Fault> FaultsOf(const View& view, const View* sent) {
  std::vector<Fault> faults;
  if (view.Target)
    Check(false, sent ? sent->Target.get() : nullptr, faults).Run(*view.Target);
  if (view.Source)
    Check(true, sent ? sent->Source.get() : nullptr, faults).Run(*view.Source);
  return faults;
}

}  // namespace

std::u16string CannotExist(const View* sent, const View* answered) {
  if (!answered)
    return {};
  const std::vector<Fault> faults = FaultsOf(*answered, sent);
  if (faults.empty())
    return {};
  std::set<std::string> before;
  if (sent) {
    for (Fault& fault : FaultsOf(*sent, nullptr))
      before.insert(std::move(fault.Key));
  }
  for (const Fault& fault : faults) {
    if (!before.contains(fault.Key))
      return fault.Text;
  }
  return {};
}

void RequirePossible(const View* described) {
  if (!described)
    return;
  if (const std::u16string impossible = CannotExist(nullptr, described); !impossible.empty())
    Detail::Refuse(Format(Msg::NewViewDescribeAsked), impossible);
}

}  // namespace DiskManagement
