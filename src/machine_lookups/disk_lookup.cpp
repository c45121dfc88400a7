#include <algorithm>
#include <iterator>

#include "base/common/format.h"
#include "base/common/trace.h"
#include "domains/disk_new_view/disk_model.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/named_once.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/value_text.h"
#include "machine_lookups/disk_error_codes.h"
#include "machine_lookups/disk_layout_walks.h"
#include "machine_lookups/disk_lookup_refusals.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "messages/disk_volume_lookup.h"

// The disks of the lookup: by the number that users type, by the disk manager's ID, and what the
// commands read of them through their groups.

namespace CommandLine {

using Common::Error;
using Detail::OneDiskOfId;
using Detail::OneOf;
using DiskManagement::Computer;

namespace {

constexpr std::uint64_t FallbackSectorSize = 512;

/// A group lists copies of the disks that it is made of, and a disk names its group by ID: the
/// group that the disk names must list it. A group that lists other disks in its place describes
/// another disk than the one the user named, and the view is believed about neither. A disk of no
/// group, or of a group that the view does not hold, has nothing to be held to: what needs its
/// group then fails for the want of it.
void RequireListedByItsGroup(const Computer& computer, const DiskManagement::Disk& disk) {
  if (disk.GroupID == 0)
    return;
  for (const GroupPtr& group : computer.Groups) {
    if (!group || group->ID != disk.GroupID)
      continue;
    std::vector<std::u16string> listed;
    for (const DiskPtr& copy : group->Disks) {
      if (!copy)
        continue;
      if (copy->ID == disk.ID)
        return;
      listed.push_back(Format(Msg::DiskOfNumberDescription, copy->NtNumber, copy->Size));
    }
    throw Error(Code::AnswerContradicted,
                Format(Msg::DiskGroupListsOthers, disk.NtNumber, disk.ID, group->ID,
                       listed.empty() ? Format(Msg::NoDisksListed) : Utils::Join(listed)));
  }
}

}  // namespace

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
    OneDiskOfId(computer, disk->ID);
    RequireListedByItsGroup(computer, *disk);
  }
  return disk;
}

DiskPtr FindDiskByID(const Computer& computer, std::uint32_t diskId) {
  const DiskPtr disk = OneDiskOfId(computer, diskId);
  if (disk)
    RequireListedByItsGroup(computer, *disk);
  return disk;
}

DiskPtr GetDisk(const Computer& computer, std::uint32_t number) {
  if (DiskPtr disk = FindDisk(computer, number))
    return disk;
  throw Error(Code::DiskNotFound, Msg::DiskIdNotFound)
      .SetNested(Error(Code::DiskNotFound, Format(Msg::NoDiskOfNumber, number)));
}

std::uint32_t GetDiskID(const Computer& computer, std::uint32_t number) {
  return GetDisk(computer, number)->ID;
}

std::vector<std::uint32_t> GetDiskIDs(const Computer& computer,
                                      std::span<const std::uint32_t> numbers,
                                      std::string_view option) {
  std::vector<std::uint32_t> ids;
  std::vector<std::u16string> named;
  for (const std::uint32_t number : numbers) {
    ids.push_back(GetDiskID(computer, number));
    named.push_back(Utils::UIntToText(number));
  }
  RequireNamedOnce(Msg::DiskMatchedTwice, option, named, std::span<const std::uint32_t>(ids),
                   std::equal_to<>());
  return ids;
}

GroupPtr FindGroupByDiskID(const Computer& computer, std::uint32_t diskId) {
  for (const GroupPtr& group : computer.Groups) {
    if (group && std::ranges::any_of(group->Spaces, [&](const SpacePtr& space) {
          return space && HasPieceOn(*space, diskId);
        }))
      return group;
  }
  return nullptr;
}

std::uint32_t GetSectorSize(const DiskManagement::DiskModel& model, std::uint32_t number,
                            DiskManagement::Side side) {
  const std::uint32_t sector = model.SectorOf(GetDisk(model.Machine(side), number)->ID, side);
  if (sector == 0)
    throw Error(Code::NoSectorSize, Msg::SectorSizeUnavailable);
  return sector;
}

std::uint64_t GetDefaultSectorSize(const DiskManagement::DiskModel& model,
                                   DiskManagement::Side side) {
  try {
    const Computer& computer = model.Machine(side);
    if (computer.Disks.empty() || !computer.Disks.front())
      throw Error(Code::DiskNotFound, Msg::DiskIdNotFound);
    return GetSectorSize(model, static_cast<std::uint32_t>(computer.Disks.front()->NtNumber), side);
  } catch (const Error& error) {
    Common::TraceError(Common::TraceLevel::Warning, error);
    return FallbackSectorSize;
  }
}

bool AreAllDisksFullyCopied(const DiskGroups& groups) {
  return std::ranges::all_of(groups, [](const GroupPtr& group) {
    return !group || std::ranges::all_of(group->Disks, [](const DiskPtr& disk) {
      return !disk || disk->IsFullyCopied;
    });
  });
}

}  // namespace CommandLine
