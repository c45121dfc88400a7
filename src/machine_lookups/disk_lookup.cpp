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

namespace {

constexpr std::uint64_t FallbackSectorSize = 512;

/// A group lists the disks that it is made of, and a disk names its group by ID: the group that
/// the disk names must list it. A group that lists other disks in its place describes another
/// disk than the one the user named, and the view is believed about neither. A disk of no group,
/// or of a group that the view does not hold, has nothing to be held to: what needs its group then
/// fails for the want of it.
void RequireListedByItsGroup(const ModelMachine& machine, const ModelDisk& disk) {
  if (disk.NamedGroupId() == 0)
    return;
  const std::optional<ModelGroup> group = machine.GroupOfId(disk.NamedGroupId());
  if (!group)
    return;
  std::vector<std::u16string> listed;
  for (const ModelDisk& member : group->Disks()) {
    if (member.Id() == disk.Id())
      return;
    listed.push_back(Format(Msg::DiskOfNumberDescription, member.Number(), member.Size()));
  }
  throw Error(Code::AnswerContradicted,
              Format(Msg::DiskGroupListsOthers, disk.Number(), disk.Id(), group->Id(),
                     listed.empty() ? Format(Msg::NoDisksListed) : Utils::Join(listed)));
}

}  // namespace

FoundDisk FindDisk(const ModelMachine& machine, std::uint32_t number) {
  std::vector<ModelDisk> found;
  std::ranges::copy_if(machine.Disks(), std::back_inserter(found),
                       [&](const ModelDisk& one) { return one.Number() == number; });
  const FoundDisk disk = OneOf(found, Msg::DiskNumberAmbiguous, number, [](const ModelDisk& each) {
    return Format(Msg::DiskDescription, each.Id(), each.Size());
  });
  // The ID is what the disk manager is sent, and it must lead back to this disk.
  if (disk) {
    OneDiskOfId(machine, disk->Id());
    RequireListedByItsGroup(machine, *disk);
  }
  return disk;
}

FoundDisk FindDiskByID(const ModelMachine& machine, std::uint32_t diskId) {
  const FoundDisk disk = OneDiskOfId(machine, diskId);
  if (disk)
    RequireListedByItsGroup(machine, *disk);
  return disk;
}

ModelDisk GetDisk(const ModelMachine& machine, std::uint32_t number) {
  if (FoundDisk disk = FindDisk(machine, number))
    return *disk;
  throw Error(Code::DiskNotFound, Msg::DiskIdNotFound)
      .SetNested(Error(Code::DiskNotFound, Format(Msg::NoDiskOfNumber, number)));
}

std::uint32_t GetDiskID(const ModelMachine& machine, std::uint32_t number) {
  return GetDisk(machine, number).Id();
}

std::vector<std::uint32_t> GetDiskIDs(const ModelMachine& machine,
                                      std::span<const std::uint32_t> numbers,
                                      std::string_view option) {
  std::vector<std::uint32_t> ids;
  std::vector<std::u16string> named;
  for (const std::uint32_t number : numbers) {
    ids.push_back(GetDiskID(machine, number));
    named.push_back(Utils::UIntToText(number));
  }
  RequireNamedOnce(Msg::DiskMatchedTwice, option, named, std::span<const std::uint32_t>(ids),
                   std::equal_to<>());
  return ids;
}

std::optional<ModelGroup> FindGroupByDiskID(const ModelMachine& machine, std::uint32_t diskId) {
  for (const ModelGroup& group : machine.Groups()) {
    if (std::ranges::any_of(group.Spaces(),
                            [&](const ModelSpace& space) { return space.HasPieceOn(diskId); }))
      return group;
  }
  return std::nullopt;
}

std::uint32_t GetSectorSize(const DiskManagement::DiskModel& model, std::uint32_t number,
                            DiskManagement::Side side) {
  const std::uint32_t sector = GetDisk(model.Layout(side), number).CountSector();
  if (sector == 0)
    throw Error(Code::NoSectorSize, Msg::SectorSizeUnavailable);
  return sector;
}

std::uint64_t GetDefaultSectorSize(const DiskManagement::DiskModel& model,
                                   DiskManagement::Side side) {
  try {
    const std::span<const ModelDisk> disks = model.Layout(side).Disks();
    if (disks.empty())
      throw Error(Code::DiskNotFound, Msg::DiskIdNotFound);
    return GetSectorSize(model, static_cast<std::uint32_t>(disks.front().Number()), side);
  } catch (const Error& error) {
    Common::TraceError(Common::TraceLevel::Warning, error);
    return FallbackSectorSize;
  }
}

bool AreAllDisksFullyCopied(const ModelMachine& machine) {
  return std::ranges::all_of(machine.Groups(), [](const ModelGroup& group) {
    return std::ranges::all_of(group.Disks(),
                               [](const ModelDisk& disk) { return disk.IsFullyCopied(); });
  });
}

}  // namespace CommandLine
