/*
 * Turns what a user typed for a disk, volume or free space into the matching object of a disk
 * layout. The lookups walk the layout's groups and their spaces in stored order, and null entries
 * are skipped on the way. Where a name could fit several items, the lookup collects them all and
 * passes them through OneOf, so that a second match is refused instead of the first being taken.
 * Dispatch goes by the OptionType of a VolumeVariant: GetTargetSpace hands over to GetSourceSpace,
 * which takes aliases itself and sends other names through PlaceVolume and GetNamedVolume. Nothing
 * here changes the layout.
 */
#include "machine_helpers/disk_volume_lookup.h"

#include <algorithm>

#include "base/common/format.h"
#include "base/common/safe_assert.h"
#include "base/common/trace.h"
#include "definitions/types/disk/partition_style.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/named_once.h"
#include "framework/utils/one_answer.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/value_text.h"
#include "interfaces/disk.h"
#include "machine_helpers/disk_error_codes.h"
#include "machine_helpers/disk_manager_utils.h"
#include "machine_helpers/space_names.h"
#include "messages/disk_volume_lookup.h"

namespace CommandLine {

using Common::Error;
using DiskManagement::Computer;
using DiskManagement::Space;

namespace {

// GetDefaultSectorSize answers this when the layout's first disk gives it no sector size.
constexpr std::uint64_t FallbackSectorSize = 512;
// The names of space_names.h, compared without regard to letter case.
constexpr std::u16string_view DynPrefix = u"dyn";
constexpr std::u16string_view UnallocatedDynPrefix = u"unallocated-dyn";
// Only the lengths are compared here, not the letters. GetSpaceByAlias and IsOwnVolumeName cut the
// prefix off by its length, so a change of a name in the header has to be repeated above.
static_assert(DynPrefix.size() == DynamicAliasPrefix.size() &&
              UnallocatedDynPrefix.size() == UnallocatedDynamicAlias.size());

// Callers read SpaceVolume without a check of their own after this has answered true, so the test
// for a volume has to stay in it.
bool LiesOn(const Space& space, std::uint32_t diskId) {
  return space.SpaceVolume && HasPieceOn(space, diskId);
}

/// Calls `visit(group, space)` for each space, until it answers true; returns that space.
template <typename Visitor>
SpacePtr FindFirst(const Computer& computer, Visitor visit) {
  // The walk stops at the first true answer, and visitors rely on it: one counts as it goes and
  // another rewrites its caller's variable when it matches.
  for (const GroupPtr& group : computer.Groups) {
    if (!group)
      continue;
    for (const SpacePtr& space : group->Spaces) {
      if (space && visit(*group, *space))
        return space;
    }
  }
  return nullptr;
}

// Zero means that the group lists no disk. GetSectorSize rules that case out before it calls this.
std::uint32_t FirstSectorSizeOf(const DiskManagement::DiskGroup& group) {
  for (const DiskPtr& disk : group.Disks) {
    if (disk)
      return disk->SectorSize;
  }
  return 0;
}

/// Every space for which `matches(space)` holds, in the walk's order.
template <typename Predicate>
std::vector<SpacePtr> FindAll(const Computer& computer, Predicate matches) {
  // The walk goes on after a match, because OneOf can refuse an ambiguous name only when it sees
  // every space that answers to it.
  std::vector<SpacePtr> found;
  for (const GroupPtr& group : computer.Groups) {
    if (!group)
      continue;
    for (const SpacePtr& space : group->Spaces) {
      if (space && matches(*space))
        found.push_back(space);
    }
  }
  return found;
}

/// Every disk of the ID; more than one is a layout that contradicts itself.
std::vector<DiskPtr> DisksOfId(const Computer& computer, std::uint32_t diskId) {
  std::vector<DiskPtr> found;
  std::ranges::copy_if(computer.Disks, std::back_inserter(found),
                       [&](const DiskPtr& one) { return one && one->ID == diskId; });
  return found;
}

/// For messages, which must not throw: the first disk of the ID.
DiskPtr FirstDiskOfId(const Computer& computer, std::uint32_t diskId) {
  const std::vector<DiskPtr> found = DisksOfId(computer, diskId);
  return found.empty() ? nullptr : found.front();
}

/// "2-1 (E) in space 106": where a volume is, as `list disks` names it, and the service's ID.
std::u16string DescribeVolume(const Computer& computer, const Space& space) {
  // The space must have a volume, for the pointer is followed unchecked.
  const DiskManagement::Volume& volume = *space.SpaceVolume;
  const auto& piece = space.SubDisks.empty() ? nullptr : space.SubDisks.front();
  // A volume with pieces on several disks is named after the disk of its first piece. Without a
  // piece or a listed disk, the volume's number stands alone.
  const DiskPtr disk = piece ? FirstDiskOfId(computer, piece->DiskID) : nullptr;
  std::u16string name = Utils::UIntToText(volume.Number);
  if (disk)
    name = Utils::UIntToText(disk->NtNumber) + u'-' + name;
  if (!volume.Letter.empty())
    name += u" (" + volume.Letter + u')';
  return Format(Msg::VolumeDescription, name, space.ID);
}

/// The one disk or space that was found for what the user named; null when none was. Two or more
/// are refused, each of them listed as `describe` has it, in the text `ambiguous` of what was
/// named and that list: the action would meet one that the user may not have meant.
template <typename Item, typename Named, typename Describe>
std::shared_ptr<Item> OneOf(std::vector<std::shared_ptr<Item>> found, Common::MessageId ambiguous,
                            const Named& named, Describe describe) {
  // Builds the error for two or more matches. Each is described separately, so that the user can
  // see what the name could have meant.
  const auto several = [&](const Named&, const std::vector<std::shared_ptr<Item>>& all) {
    std::vector<std::u16string> listed;
    for (const std::shared_ptr<Item>& each : all)
      listed.push_back(describe(*each));
    return Error(Code::InvalidArgument, Format(ambiguous, named, Utils::Join(listed)));
  };
  // No match is an ordinary outcome here and becomes null; whether that is an error is left to the
  // caller.
  return AtMostOne(std::move(found), named, several).value_or(nullptr);
}

/// Spaces, each listed as `list disks` names it.
SpacePtr OneVolumeOf(const Computer& computer, const std::vector<SpacePtr>& found,
                     std::u16string_view named) {
  return OneOf(found, Msg::VolumeAmbiguous, named,
               [&](const Space& space) { return DescribeVolume(computer, space); });
}

/// The one disk of the ID, or none. Two are refused: the disk manager would be sent an ID that
/// leads to either, whichever the user named.
DiskPtr OneDiskOfId(const Computer& computer, std::uint32_t diskId) {
  return OneOf(DisksOfId(computer, diskId), Msg::DiskIdAmbiguous, diskId,
               [](const DiskManagement::Disk& disk) {
                 return Format(Msg::DiskOfNumberDescription, disk.NtNumber, disk.Size);
               });
}

/// A group lists copies of the disks that it is made of, and a disk names its group by ID: the
/// group that the disk names must list it. A group that lists other disks in its place describes
/// another disk than the one the user named, and the view is believed about neither. A disk of no
/// group, or of a group that the view does not hold, has nothing to be held to: what needs its
/// group then fails for the want of it.
void RequireListedByItsGroup(const Computer& computer, const DiskManagement::Disk& disk) {
  // An ID of zero stands for no group, so there is no list to compare with.
  if (disk.GroupID == 0)
    return;
  for (const GroupPtr& group : computer.Groups) {
    if (!group || group->ID != disk.GroupID)
      continue;
    // The group's disks are gathered only for the message below. The list is dropped as soon as
    // the wanted disk turns up.
    std::vector<std::u16string> listed;
    for (const DiskPtr& copy : group->Disks) {
      if (!copy)
        continue;
      if (copy->ID == disk.ID)
        return;
      listed.push_back(Format(Msg::DiskOfNumberDescription, copy->NtNumber, copy->Size));
    }
    // Reached when the first group of that ID has been read to its end without the disk. Groups
    // after it are not consulted.
    throw Error(Code::AnswerContradicted,
                Format(Msg::DiskGroupListsOthers, disk.NtNumber, disk.ID, group->ID,
                       listed.empty() ? Format(Msg::NoDisksListed) : Utils::Join(listed)));
  }
}

/// "1-2", or "2" for a disk that the layout does not list.
std::u16string PairText(const Computer& computer, std::uint32_t diskId, std::uint32_t number) {
  // Callers build this text before they know whether the lookup is ambiguous. It therefore takes
  // the first disk of the ID and leaves the refusal of a repeated ID to OneDiskOfId.
  const DiskPtr disk = FirstDiskOfId(computer, diskId);
  const std::u16string volume = Utils::UIntToText(number);
  return disk ? Utils::UIntToText(disk->NtNumber) + u'-' + volume : volume;
}

}  // namespace

// One piece is enough, so a space that spans disks 1 and 2 answers for both of them. A space
// without pieces lies on no disk.
bool HasPieceOn(const Space& space, std::uint32_t diskId) {
  return std::ranges::any_of(space.SubDisks,
                             [&](const auto& piece) { return piece && piece->DiskID == diskId; });
}

// Looks a disk up by the number that users see, NtNumber, and not by the ID that the other lookups
// take. Returns null when no disk has the number, and throws when several do.
DiskPtr FindDisk(const Computer& computer, std::uint32_t number) {
  std::vector<DiskPtr> found;
  std::ranges::copy_if(computer.Disks, std::back_inserter(found),
                       [&](const DiskPtr& one) { return one && one->NtNumber == number; });
  const DiskPtr disk =
      OneOf(found, Msg::DiskNumberAmbiguous, number, [](const DiskManagement::Disk& each) {
        return Format(Msg::DiskDescription, each.ID, each.Size);
      });
  // The ID is what the disk manager is sent, and it must lead back to this disk.
  if (disk) {
    // Called only for its refusal; the result is not needed. If disks 1 and 2 both carried ID 7, a
    // search for number 1 would find one disk, yet ID 7 would lead to either, so the lookup fails
    // here.
    OneDiskOfId(computer, disk->ID);
    RequireListedByItsGroup(computer, *disk);
  }
  return disk;
}

// Null means that no disk has the ID. A repeated ID, or a group that does not list the disk,
// throws instead, so callers that only want a text for a message use FirstDiskOfId.
DiskPtr FindDiskByID(const Computer& computer, std::uint32_t diskId) {
  const DiskPtr disk = OneDiskOfId(computer, diskId);
  if (disk)
    RequireListedByItsGroup(computer, *disk);
  return disk;
}

// Like FindDisk, but never returns null: the outer error is the general one, and the nested one
// carries the number that was asked for.
DiskPtr GetDisk(const Computer& computer, std::uint32_t number) {
  if (DiskPtr disk = FindDisk(computer, number))
    return disk;
  throw Error(Code::DiskNotFound, Msg::DiskIdNotFound)
      .SetNested(Error(Code::DiskNotFound, Format(Msg::NoDiskOfNumber, number)));
}

std::uint32_t GetDiskID(const Computer& computer, std::uint32_t number) {
  return GetDisk(computer, number)->ID;
}

// The IDs come back in the order of the numbers, and `named` runs parallel to them, so that a
// repeat can be reported as the user wrote it.
std::vector<std::uint32_t> GetDiskIDs(const Computer& computer,
                                      std::span<const std::uint32_t> numbers,
                                      std::string_view option) {
  std::vector<std::uint32_t> ids;
  std::vector<std::u16string> named;
  for (const std::uint32_t number : numbers) {
    ids.push_back(GetDiskID(computer, number));
    named.push_back(Utils::UIntToText(number));
  }
  // The check compares the IDs that were found, not the numbers that were typed.
  RequireNamedOnce(Msg::DiskMatchedTwice, option, named, std::span<const std::uint32_t>(ids),
                   std::equal_to<>());
  return ids;
}

// The group is found through its spaces, not through its list of disks. A disk on which no space
// has a piece therefore has no group here, even if a group lists it.
GroupPtr FindGroupByDiskID(const Computer& computer, std::uint32_t diskId) {
  for (const GroupPtr& group : computer.Groups) {
    if (group && std::ranges::any_of(group->Spaces, [&](const SpacePtr& space) {
          return space && HasPieceOn(*space, diskId);
        }))
      return group;
  }
  return nullptr;
}

// Goes from the disk's number to its ID, then to the group with a space on it, and reads the size
// from the first disk that this group lists.
std::uint32_t GetSectorSize(const Computer& computer, std::uint32_t number) {
  const GroupPtr group = FindGroupByDiskID(computer, GetDiskID(computer, number));
  // Without this test, a group with no disks would pass on the zero of FirstSectorSizeOf as if it
  // were a size.
  const bool hasDisk =
      group && std::ranges::any_of(group->Disks, [](const DiskPtr& disk) { return !!disk; });
  if (!hasDisk)
    throw Error(Code::NoSectorSize, Msg::SectorSizeUnavailable);
  return FirstSectorSizeOf(*group);
}

std::uint64_t GetDefaultSectorSize(const Computer& computer) {
  try {
    // Thrown inside the try block on purpose: an empty layout then takes the same way out as a
    // failed lookup, with a trace and the fallback size.
    if (computer.Disks.empty() || !computer.Disks.front())
      throw Error(Code::DiskNotFound, Msg::DiskIdNotFound);
    return GetSectorSize(computer, static_cast<std::uint32_t>(computer.Disks.front()->NtNumber));
  } catch (const Error& error) {
    Common::TraceError(Common::TraceLevel::Warning, error);
    return FallbackSectorSize;
  }
}

// True when nothing speaks against it: an empty list, null groups and groups without disks all
// count as fully copied.
bool AreAllDisksFullyCopied(const DiskGroups& groups) {
  return std::ranges::all_of(groups, [](const GroupPtr& group) {
    return !group || std::ranges::all_of(group->Disks, [](const DiskPtr& disk) {
      return !disk || disk->IsFullyCopied;
    });
  });
}

// The number is the one that the volume itself carries, not its place on the disk;
// FindSpaceByIndex counts places. Null when the disk has no such volume.
SpacePtr FindSpaceByVolumeNumber(const Computer& computer, std::uint32_t diskId,
                                 std::uint32_t number) {
  return OneVolumeOf(computer,
                     FindAll(computer,
                             [&](const Space& space) {
                               return LiesOn(space, diskId) && space.SpaceVolume->Number == number;
                             }),
                     PairText(computer, diskId, number));
}

// Counts the volumes of a disk from 1, in the walk's order, passing over free space. If they carry
// the numbers 1, 3 and 5, index 2 gives the volume numbered 3, while 0 and 4 give null.
SpacePtr FindSpaceByIndex(const Computer& computer, std::uint32_t diskId, std::uint32_t index) {
  const std::vector<SpacePtr> volumes =
      FindAll(computer, [&](const Space& space) { return LiesOn(space, diskId); });
  // A disk that shows two volumes of one number shows one that is not there, and then the places
  // of those after it are not where the user counted them.
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    // Each pair is compared before the index is looked at, so a repeated number fails the lookup
    // even when the wanted place comes before it.
    for (std::size_t j = i + 1; j < volumes.size(); ++j) {
      const std::uint32_t number = volumes[i]->SpaceVolume->Number;
      if (volumes[j]->SpaceVolume->Number != number)
        continue;
      // This lookup can throw as well, and then its error about the disk takes the place of the
      // one below.
      const DiskPtr disk = FindDiskByID(computer, diskId);
      const std::vector<std::u16string> both = {DescribeVolume(computer, *volumes[i]),
                                                DescribeVolume(computer, *volumes[j])};
      throw Error(Code::InvalidArgument,
                  Format(Msg::DiskVolumesAmbiguous, disk ? disk->NtNumber : diskId, number,
                         Utils::Join(both)));
    }
  }
  // The lower bound is tested first, since index 0 would make the subtraction wrap around.
  return index >= 1 && index <= volumes.size() ? volumes[index - 1] : nullptr;
}

// Finds in the layout `now` what `space` was in the layout `before`. A volume is recognised by its
// strid. Free space has none to go by and is recognised by its position on its disks.
SpacePtr FindSameSpace(const Computer& now, const Computer& before, const Space& space) {
  if (space.SpaceVolume) {
    const std::u16string& strid = space.SpaceVolume->Strid;
    // Volumes without a strid would all match one another, so an empty one finds nothing.
    if (strid.empty())
      return nullptr;
    return OneVolumeOf(now,
                       FindAll(now,
                               [&](const Space& candidate) {
                                 return candidate.SpaceVolume &&
                                        candidate.SpaceVolume->Strid == strid;
                               }),
                       strid);
  }
  // Disk IDs are the view's numbers too; the strid is what stays.
  const auto diskStrid = [](const Computer& computer, std::uint32_t diskId) {
    const DiskPtr disk = FindDiskByID(computer, diskId);
    return disk ? disk->Strid : std::u16string();
  };
  // A piece fits if its disk has the same strid as the disk of an old piece and it lies within
  // that piece, ends included. With an old piece at 1000 of size 500, a piece at 1200 of size 300
  // ends at 1500 and fits; one of size 301 does not.
  const auto liesWithin = [&](const auto& piece) {
    const std::u16string disk = piece ? diskStrid(now, piece->DiskID) : std::u16string();
    // A disk that is not found gives an empty strid. It is rejected here, or two unknown disks
    // would count as the same.
    return !disk.empty() && std::ranges::any_of(space.SubDisks, [&](const auto& outer) {
      return outer && diskStrid(before, outer->DiskID) == disk && outer->Start <= piece->Start &&
             piece->Start + piece->Size <= outer->Start + outer->Size;
    });
  };
  // The first free space that lies wholly within the old one is taken, so it may have shrunk but
  // not grown.
  return FindFirst(now, [&](const auto&, const Space& candidate) {
    // The test for pieces is needed because all_of holds for an empty list, and a space without
    // any would match everything.
    return !candidate.SpaceVolume && !candidate.SubDisks.empty() &&
           std::ranges::all_of(candidate.SubDisks, liesWithin);
  });
}

// `matches` is called only for spaces that have a volume. `named` serves the message about several
// matches and has no part in the search.
SpacePtr FindOneVolume(
    const Computer& computer,
    const std::function<bool(const DiskManagement::Volume&, const Space&)>& matches,
    std::u16string_view named) {
  return OneVolumeOf(computer,
                     FindAll(computer,
                             [&](const Space& space) {
                               return space.SpaceVolume && matches(*space.SpaceVolume, space);
                             }),
                     named);
}

// Counts the free spaces of one disk from 1. Null when there are fewer than `index`, or when it is
// 0.
SpacePtr FindUnallocatedSpace(const Computer& computer, std::uint32_t diskId, std::uint32_t index) {
  std::uint32_t count = 0;
  return FindFirst(computer, [&](const auto&, const Space& space) {
    // The counter has to come last: && stops at the first false, so that only free spaces on this
    // disk are counted.
    return !space.SpaceVolume && HasPieceOn(space, diskId) && ++count == index;
  });
}

// `start` is read and written: it comes in as an offset on the disk and leaves as bytes from the
// start of the space found. An offset of 1,000,000 in a space that starts at 900,000 with size
// 200,000 becomes 100,000. When nothing is found it stays as it was, and without a start the first
// free space on the disk answers.
SpacePtr FindUnallocatedSpaceAt(const Computer& computer, std::uint32_t diskId,
                                std::optional<Utils::Size>& start) {
  return FindFirst(computer, [&](const DiskManagement::DiskGroup& group, const Space& space) {
    if (space.SpaceVolume || !HasPieceOn(space, diskId))
      return false;
    if (!start)
      return true;
    // A first element exists, because HasPieceOn has just found a piece; it can still be null.
    const auto& first = space.SubDisks.front();
    if (!first)
      return false;
    // Converted anew for each candidate, since the sector size comes from the group that the space
    // is in. The test below compares with the start before it subtracts, so the unsigned
    // difference cannot wrap.
    const std::uint64_t offset = Utils::SizeToBytes(*start, FirstSectorSizeOf(group));
    // The first byte of a free space belongs to it: that is where listings say it starts.
    if (offset < first->Start || offset - first->Start >= first->Size)
      return false;
    // Written only once the space is accepted. The walk ends with this answer, so no later
    // candidate is measured against the changed value.
    start = Utils::Size{offset - first->Start, Utils::SizeMeasureUnit::Bytes};
    return true;
  });
}

// The order of this list is what dyn aliases count by, so a change of it would make the same alias
// mean another space. Volumes and free spaces are both in it, and null is not, which lets
// GetSpaceByAlias follow each pointer unchecked.
std::vector<SpacePtr> CollectDynamicSpaces(const DiskGroups& groups) {
  std::vector<SpacePtr> spaces;
  for (const GroupPtr& group : groups) {
    if (!group || !DiskManagement::PartitionStyle::IsDynamic(group->Scheme))
      continue;
    std::ranges::copy_if(group->Spaces, std::back_inserter(spaces),
                         [](const SpacePtr& space) { return !!space; });
  }
  return spaces;
}

bool HasDynamicSpaces(const DiskGroups& groups) {
  return !CollectDynamicSpaces(groups).empty();
}

// Answers only for a number, a letter or a GUID; any other kind of name matches no volume.
// NamesOneVolume lists the same three kinds and has to be kept in step.
bool MatchesVolume(const DiskManagement::Volume& volume, const VolumeVariant& specification) {
  switch (specification.OptionType) {
    case VOLUME_OPTION_TYPE_NUMBER:
      return volume.Number == specification.Number;
    case VOLUME_OPTION_TYPE_LETTER:
      // A drive letter is one drive in either case: "c" finds C, and where one volume has the
      // letter c and another C, both answer and the lookup refuses them.
      return volume.Letter.size() == 1 &&
             Utils::EqualsIgnoreCase(volume.Letter, std::u16string_view(&specification.Letter, 1));
    case VOLUME_OPTION_TYPE_GUID:
      // A null GUID is refused first, or it would match any volume whose own GUID is null.
      return !specification.Guid.IsNull() && volume.VolumeGuid == specification.Guid;
    default:
      return false;
  }
}

// True for the bare word alone, in any letter case. IsOwnVolumeName rejects that word, as it needs
// digits after it.
bool IsDynAlias(const VolumeVariant& specification) {
  return specification.OptionType == VOLUME_OPTION_TYPE_ALIAS &&
         Utils::EqualsIgnoreCase(specification.Text, DynPrefix);
}

// Judges the form of the name only; no layout is read, so the volume need not exist.
bool IsOwnVolumeName(const VolumeVariant& specification) {
  switch (specification.OptionType) {
    case VOLUME_OPTION_TYPE_NUMBER:
    case VOLUME_OPTION_TYPE_LETTER:
    case VOLUME_OPTION_TYPE_GUID:
    case VOLUME_OPTION_TYPE_DISK_VOLUME:
      return true;
    case VOLUME_OPTION_TYPE_ALIAS: {
      const std::u16string lower = Utils::ToLower(specification.Text);
      // `mayEnd` says whether the prefix may stand alone. So "dyn3", "unallocated-dyn" and
      // "Unallocated-Dyn2" pass, while "dyn" and "dynx" do not.
      const auto digitsAfter = [&](std::u16string_view prefix, bool mayEnd) {
        if (!lower.starts_with(prefix))
          return false;
        const std::u16string_view rest = std::u16string_view(lower).substr(prefix.size());
        return rest.empty() ? mayEnd : Utils::IsAllDigits(rest);
      };
      return digitsAfter(DynPrefix, false) || digitsAfter(UnallocatedDynPrefix, true);
    }
    default:
      return false;
  }
}

namespace {

/// The one volume that a number, letter or GUID names, on the disk of the ID when it is given.
SpacePtr FindMatchingVolume(const Computer& computer, const VolumeVariant& specification,
                            std::optional<std::uint32_t> diskId) {
  // With a disk given, a volume that has any piece on it can answer. Null when none does.
  return FindOneVolume(
      computer,
      [&](const DiskManagement::Volume& volume, const Space& space) {
        return MatchesVolume(volume, specification) && (!diskId || HasPieceOn(space, *diskId));
      },
      VolumeVariantToText(specification));
}

[[noreturn]] void ThrowNoDiskForVolume(const VolumeVariant& specification) {
  throw Error(Code::NoDiskForVolume,
              Format(Msg::NoDiskForVolume, VolumeVariantToText(specification)));
}

[[noreturn]] void ThrowCannotDefineVolume(
    const VolumeVariant& specification,
    const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  std::vector<std::u16string> disks;
  // Numbers that were not given are treated as an empty list, so the message can be built either
  // way.
  for (const std::uint32_t number : diskNumbers.value_or(std::vector<std::uint32_t>{}))
    disks.push_back(Utils::UIntToText(number));
  throw Error(Code::CannotDefineVolume, Format(Msg::DiskVolumeUndefined, Utils::Join(disks),
                                               VolumeVariantToText(specification)));
}

bool NamesOneVolume(const VolumeVariant& specification) {
  return specification.OptionType == VOLUME_OPTION_TYPE_NUMBER ||
         specification.OptionType == VOLUME_OPTION_TYPE_LETTER ||
         specification.OptionType == VOLUME_OPTION_TYPE_GUID;
}

/// The one volume that answers on any disk; none is the error of a volume without a disk.
SpacePtr GetMatchingVolume(const Computer& computer, const VolumeVariant& specification) {
  // Takes the disk's place in the search with nullopt, so two disks that each have a volume of the
  // same number make the name ambiguous.
  if (SpacePtr space = FindMatchingVolume(computer, specification, std::nullopt))
    return space;
  ThrowNoDiskForVolume(specification);
}

}  // namespace

// The result for no match depends on the path: null when a disk is known, from the name or from
// `diskNumbers`, but an error when the whole layout was searched.
SpacePtr FindNamedVolume(const Computer& computer, const VolumeVariant& specification,
                         const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  // A name that carries its own disk comes first, and `diskNumbers` is then ignored.
  if (specification.OptionType == VOLUME_OPTION_TYPE_DISK_VOLUME)
    return FindSpaceByVolumeNumber(computer, GetDiskID(computer, specification.DiskNumber),
                                   specification.NumberOnDisk);
  if (diskNumbers && !diskNumbers->empty()) {
    if (!NamesOneVolume(specification))
      ThrowCannotDefineVolume(specification, diskNumbers);
    // Only the last of the disks is searched: with 1 and 2 given, the volume is looked for on disk
    // 2.
    return FindMatchingVolume(computer, specification, GetDiskID(computer, diskNumbers->back()));
  }
  return GetMatchingVolume(computer, specification);
}

// Turns the null of FindNamedVolume into an error, so callers can use the result unchecked.
SpacePtr GetNamedVolume(const Computer& computer, const VolumeVariant& specification,
                        const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  if (SpacePtr space = FindNamedVolume(computer, specification, diskNumbers))
    return space;
  throw Error(Code::VolumeNotFound, Msg::VolumeIdNotFound)
      .SetNested(Error(Code::VolumeNotFound,
                       Format(Msg::NoVolumeNamed, VolumeVariantToText(specification))));
}

// Takes aliases only. The text is compared in lower case, but the digits are cut from the text as
// typed.
SpacePtr GetSpaceByAlias(const Computer& computer, const VolumeVariant& specification) {
  SAFE_ASSERT(specification.OptionType == VOLUME_OPTION_TYPE_ALIAS && "Invalid use!");
  const std::u16string& alias = specification.Text;
  const std::u16string lower = Utils::ToLower(alias);
  const auto numberAfter = [&](std::size_t prefix) -> std::uint64_t {
    try {
      return Utils::ConvertToNumber(std::u16string_view(alias).substr(prefix));
    } catch (const Error& notANumber) {
      // Keeps the conversion's code, and says which volume was asked for.
      throw Error(notANumber.GetCode(), Format(Msg::SpaceForVolumeNotFound, alias));
    }
  };
  const std::vector<SpacePtr> spaces = CollectDynamicSpaces(computer.Groups);
  SpacePtr space;
  if (lower.starts_with(DynPrefix)) {
    const std::uint64_t place = numberAfter(DynPrefix.size());
    // This counts volumes and free spaces together, while the other alias counts free spaces
    // alone. For a volume, a free space, a volume and a free space, "dyn4" and "unallocated-dyn2"
    // are the same space.
    if (place >= 1 && place <= spaces.size())
      space = spaces[place - 1];
  } else if (lower.starts_with(UnallocatedDynPrefix)) {
    // "Unallocated-Dyn" alone is the first of them.
    const std::uint64_t index =
        lower.size() == UnallocatedDynPrefix.size() ? 1 : numberAfter(UnallocatedDynPrefix.size());
    std::uint64_t count = 0;
    for (const SpacePtr& each : spaces) {
      if (!each->SpaceVolume && ++count == index) {
        space = each;
        break;
      }
    }
  }
  // An alias of neither form ends here too, as does a place of 0 or one past the end.
  if (!space)
    throw Error(Code::SpaceNotFound, Format(Msg::SpaceForVolumeNotFound, alias));
  return space;
}

// An alias that leads nowhere throws, but another name may give null, so the result has to be
// checked.
SpacePtr GetSpace(const Computer& computer, const VolumeVariant& specification) {
  if (specification.OptionType == VOLUME_OPTION_TYPE_ALIAS)
    return GetSpaceByAlias(computer, specification);
  return FindNamedVolume(computer, specification, std::nullopt);
}

// Rewrites a place on a disk as the number of the volume there. If disk 1 holds volumes numbered 1
// and 3, "1-2" becomes "1-3". The result must not be placed again, since its number is no longer a
// place.
VolumeVariant PlaceVolume(const Computer& computer, const VolumeVariant& specification,
                          bool byPlace) {
  if (specification.OptionType != VOLUME_OPTION_TYPE_DISK_VOLUME || !byPlace)
    return specification;
  const SpacePtr space = FindSpaceByIndex(computer, GetDiskID(computer, specification.DiskNumber),
                                          specification.NumberOnDisk);
  if (!space || !space->SpaceVolume)
    throw MakeInvalidVolumeNumberError(Utils::UIntToText(specification.NumberOnDisk));
  VolumeVariant placed = specification;
  placed.NumberOnDisk = space->SpaceVolume->Number;
  return placed;
}

// Never returns null: both paths throw when nothing is found. The space may still be free space,
// as an alias can lead to one.
SpacePtr GetSourceSpace(const Computer& computer, const VolumeVariant& specification, bool byPlace,
                        const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  if (specification.OptionType == VOLUME_OPTION_TYPE_ALIAS)
    return GetSpaceByAlias(computer, specification);
  return GetNamedVolume(computer, PlaceVolume(computer, specification, byPlace), diskNumbers);
}

std::vector<SpacePtr> GetSourceSpaces(const Computer& computer,
                                      std::span<const VolumeVariant> specifications, bool byPlace,
                                      const std::optional<std::vector<std::uint32_t>>& diskNumbers,
                                      std::string_view option) {
  std::vector<SpacePtr> spaces;
  for (const VolumeVariant& specification : specifications)
    spaces.push_back(GetSourceSpace(computer, specification, byPlace, diskNumbers));
  // Runs after all names are resolved, since different names, such as a letter and a number, can
  // lead to one space.
  RequireEachSpaceOnce(spaces, specifications, option);
  return spaces;
}

void RequireEachSpaceOnce(std::span<const SpacePtr> spaces,
                          std::span<const VolumeVariant> specifications, std::string_view option) {
  std::vector<std::u16string> named;
  for (const VolumeVariant& specification : specifications)
    named.push_back(TargetVolumeText(specification));
  // `spaces` and `named` must run parallel. Spaces are the same if their IDs are equal, and null
  // entries never count as repeats.
  RequireNamedOnce(Msg::SpaceNamedTwice, option, named, spaces,
                   [](const SpacePtr& one, const SpacePtr& other) {
                     return one && other && one->ID == other->ID;
                   });
}

// Null is possible only for an unallocated target that the disk does not have; the other kinds
// throw from GetSourceSpace.
SpacePtr GetTargetSpace(const Computer& computer, const VolumeVariant& specification, bool byPlace,
                        const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  if (specification.OptionType != VOLUME_OPTION_TYPE_UNALLOCATED)
    return GetSourceSpace(computer, specification, byPlace, diskNumbers);
  return FindUnallocatedSpace(computer, GetDiskID(computer, specification.DiskNumber),
                              specification.NumberOnDisk);
}

// Unallocated targets are spelled out here: disk 1 and number 2 give "unallocated-1-2".
std::u16string TargetVolumeText(const VolumeVariant& specification) {
  if (specification.OptionType != VOLUME_OPTION_TYPE_UNALLOCATED)
    return VolumeVariantToText(specification);
  return u"unallocated-" + Utils::UIntToText(specification.DiskNumber) + u'-' +
         Utils::UIntToText(specification.NumberOnDisk);
}

// Compares only the newest pair with those before it, from `first` on. All targets are covered
// only if this is called after each pair is added.
void RequireOwnTargetSpace(const std::vector<SpacePair>& pairs, std::size_t first,
                           const std::vector<VolumeVariant>& targets, std::string_view option) {
  if (pairs.size() <= first)
    return;
  // The place of the newest pair, counted from `first`, which is also its place in `targets`. With
  // 5 pairs and `first` 2 it is 2, so pairs 2 and 3 are compared with pair 4. The return above
  // keeps the subtraction from wrapping.
  const std::size_t last = pairs.size() - 1 - first;
  for (std::size_t i = 0; i < last; ++i) {
    if (pairs[first + i].Target == pairs.back().Target)
      throw Error(Code::InvalidArgument,
                  Format(Msg::SpaceNamedTwice, option, TargetVolumeText(targets.at(i)),
                         TargetVolumeText(targets.at(last))));
  }
}

// Resolves the names against the layout stored in the backup, not the machine's own, and returns
// the mount strids in the order of the names.
std::vector<std::u16string> GetVolumeMountStrids(RemoteAccess& target, const BackupAccess& backup,
                                                 std::span<const VolumeVariant> specifications,
                                                 bool byNumber, std::string_view option) {
  DiskManagement::Context nothing;
  const DiskViewPtr view = OpenBackupDiskView(target, backup.SliceUri, backup.LoginCredentials,
                                              backup.ArchivePassword, nothing);
  // A reference into the view, so `view` must outlive each use of it.
  const Computer& source = *view->Source;
  std::vector<SpacePtr> spaces;
  for (const VolumeVariant& specification : specifications) {
    // `byNumber` is the reverse of `byPlace` elsewhere: when it is false, the second number of a
    // disk and volume pair is a place. Other kinds of names go to GetSpace in either case.
    SpacePtr space = !byNumber && specification.OptionType == VOLUME_OPTION_TYPE_DISK_VOLUME
                         ? FindSpaceByIndex(source, GetDiskID(source, specification.DiskNumber),
                                            specification.NumberOnDisk)
                         : GetSpace(source, specification);
    // Catches null from either lookup and also free space that an alias led to, which has no
    // volume to mount.
    if (!space || !space->SpaceVolume)
      throw Error(Code::VolumeNotFound, Msg::VolumeIdNotFound)
          .SetNested(Error(Code::VolumeNotFound,
                           Format(Msg::NoVolumeNamed, VolumeVariantToText(specification))));
    spaces.push_back(std::move(space));
  }
  RequireEachSpaceOnce(spaces, specifications, option);
  std::vector<std::u16string> strids;
  for (const SpacePtr& space : spaces)
    strids.push_back(space->MountStrid);
  return strids;
}

}  // namespace CommandLine
