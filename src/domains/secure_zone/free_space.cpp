#include <algorithm>
#include <optional>

#include "base/common/format.h"
#include "domains/secure_zone/error_codes.h"
#include "domains/secure_zone/hsz_steps.h"
#include "domains/secure_zone/hsz_support.h"
#include "domains/secure_zone/room_in_front.h"
#include "domains/secure_zone/strid_helper.h"
#include "messages/disk_hsz.h"

namespace DiskManagement {
namespace {

/// A volume of the zone's disk that takes part: in front of the room that the zone frees, or,
/// once the zone is gone, behind it.
struct FreedSpaceEntry {
  std::u16string Strid;
  bool Receives = false;
  std::uint64_t Bytes = 0;
  /// The bytes of a sector of the volume's disk, on whose whole sectors its pieces lie.
  std::uint32_t Sector = 0;
  /// Whether it lies behind the freed room, which it reaches by moving towards the disk's start.
  bool Behind = false;
};

/// The volumes of the group, and the entry that each receiver names.
struct Entries {
  std::vector<FreedSpaceEntry> Volumes;
  std::vector<std::size_t> OfReceiver;
};

/// The spaces of the group, which live as long as the helper.
std::span<const ModelSpace> FindGroupSpaces(const TargetStridHelper& helper,
                                            const GroupName& groupName) {
  return GetGroup(helper, FindNamedGroup(helper, groupName))->Spaces();
}

/// The volume's space in the group as the step before answered it.
std::size_t FindMoving(const TargetStridHelper& helper, std::span<const ModelSpace> spaces,
                       const std::u16string& volume) {
  // Passed over, the volume would be left where those in front of it grow into it.
  const auto named = FindVolumeSpace(helper, spaces, volume);
  if (!named)
    throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);
  return *named;
}

/// Moves the volume by `shift` towards the end of the disk, and grows it by `growth` if it has one.
void ShiftTowardsEnd(const DiskManager_Proxy& diskManager, DiskModel& view,
                     const GroupName& groupName, const std::u16string& volume, std::uint64_t shift,
                     std::optional<std::uint64_t> growth) {
  const TargetStridHelper helper(diskManager, view);
  const auto spaces = FindGroupSpaces(helper, groupName);
  const std::size_t at = FindMoving(helper, spaces, volume);
  // An offset counts from the start of the free piece right in front of the volume, where one is.
  const RoomInFront before = ReadRoomInFront(helper.GetMachine(), spaces[at]);
  const std::uint64_t room = before.Next ? before.Next->Size : 0;
  Context context{.TargetSpaceId = spaces[at].Id(), .Code = 2};
  if (shift + room != 0)
    context.Offset = shift + room;
  if (growth)
    context.Size = spaces[at].Bytes() + *growth;
  ApplyContext(diskManager, view, context);
}

/// Moves the volume by `shift` towards the start of the disk, into the free room right in front of
/// it, and grows it by `growth` if it has one. However the disk manager split that room, an offset
/// counts from the start of the one free space right in front: the volume moves over each free
/// space that lies within `shift`, a revision each to its start, held to the bound of every move
/// (room_in_front.h), and the last revision, within the free space then right in front, lays it
/// where it is to be and grows it.
void ShiftTowardsStart(const DiskManager_Proxy& diskManager, DiskModel& view,
                       const GroupName& groupName, const std::u16string& volume,
                       std::uint64_t shift, std::optional<std::uint64_t> growth) {
  for (std::size_t revisions = 0;; ++revisions) {
    const TargetStridHelper helper(diskManager, view);
    const auto spaces = FindGroupSpaces(helper, groupName);
    const std::size_t at = FindMoving(helper, spaces, volume);
    const ModelSpace moving = spaces[at];
    const RoomInFront room = FindRoomInFront(helper.GetMachine(), moving, {.Revisions = revisions});
    if (room.Bytes < shift)
      throw Common::Error(Code::Contradiction,
                          Format(Msg::HszRoomBehindShort, room.Bytes, moving.Id(), shift));
    const std::uint64_t next = room.Next ? room.Next->Size : 0;
    Context context{.Offset = 0, .TargetSpaceId = moving.Id(), .Code = 2};
    if (next >= shift) {
      context.Offset = next - shift;
      if (growth)
        context.Size = moving.Bytes() + *growth;
      ApplyContext(diskManager, view, context);
      return;
    }
    ApplyContext(diskManager, view, context);
    shift -= next;
  }
}

/// The volumes of the group in their order, up to the zone where it is there: the zone keeps its
/// end, so what it frees lies in front of it, and the volumes behind it stay where they are. Once
/// the zone is gone, the room it freed begins at `freedAt` of its disk, and the volumes from there
/// on lie behind it.
Entries CollectEntries(const DiskManager_Proxy& diskManager, DiskModel& view,
                       const GroupName& groupName, const Strids& receivers,
                       std::optional<std::uint64_t> freedAt = std::nullopt) {
  Entries entries;
  const TargetStridHelper helper(diskManager, view);
  for (const ModelSpace& space : FindGroupSpaces(helper, groupName)) {
    if (IsHszSpace(view, space))
      break;
    if (space.IsVolume()) {
      const bool behind =
          freedAt && !space.Pieces().empty() && space.Pieces().front().Start >= *freedAt;
      entries.Volumes.push_back(
          {.Strid = space.Strid(), .Sector = space.Sector(), .Behind = behind});
    }
  }
  Strids volumes;
  for (const FreedSpaceEntry& entry : entries.Volumes)
    volumes.push_back(entry.Strid);
  // A volume named to receive the room that the disk manager no longer shows there would leave the
  // room to the others, or to none.
  for (const std::u16string& receiver : receivers) {
    const auto entry = FindSameObject(helper, receiver, volumes);
    if (!entry)
      throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);
    entries.OfReceiver.push_back(*entry);
    entries.Volumes[*entry].Receives = true;
  }
  return entries;
}

/// In front of the freed room, from the last volume to the first that receives: each moves by
/// what the receivers in front of it grow, and a receiver grows by its bytes. Behind it, from the
/// first volume to the last that receives: each moves towards the start of the disk by what it and
/// the receivers behind it grow, so that the room reaches them, and a receiver grows by its bytes;
/// the volumes behind the last receiver stay where they are.
void ShiftAndGrow(const DiskManager_Proxy& diskManager, DiskModel& view, const GroupName& groupName,
                  const std::vector<FreedSpaceEntry>& entries) {
  std::size_t remaining = 0;
  std::uint64_t ahead = 0;
  std::uint64_t behind = 0;
  for (const FreedSpaceEntry& entry : entries) {
    remaining += entry.Receives && !entry.Behind ? 1 : 0;
    (entry.Behind ? behind : ahead) += entry.Receives ? entry.Bytes : 0;
  }
  for (auto entry = entries.rbegin(); entry != entries.rend() && remaining > 0; ++entry) {
    if (entry->Behind)
      continue;
    if (entry->Receives) {
      --remaining;
      ahead -= entry->Bytes;
    }
    ShiftTowardsEnd(diskManager, view, groupName, entry->Strid, ahead,
                    entry->Receives ? std::optional(entry->Bytes) : std::nullopt);
  }
  for (auto entry = entries.begin(); entry != entries.end() && behind > 0; ++entry) {
    if (!entry->Behind)
      continue;
    ShiftTowardsStart(diskManager, view, groupName, entry->Strid, behind,
                      entry->Receives ? std::optional(entry->Bytes) : std::nullopt);
    if (entry->Receives)
      behind -= entry->Bytes;
  }
}

}  // namespace

void AllocateNewFreeSpace(const DiskManager_Proxy& diskManager, DiskModel& view,
                          const GroupName& groupName, const Strids& receivers, std::uint64_t freed,
                          std::optional<std::uint64_t> freedAt) {
  std::vector<FreedSpaceEntry> entries =
      CollectEntries(diskManager, view, groupName, receivers, freedAt).Volumes;
  const auto receiving =
      static_cast<std::uint64_t>(std::ranges::count(entries, true, &FreedSpaceEntry::Receives));
  if (receiving == 0)
    return;
  // Each receiver grows by as many whole sectors of its disk as an even share holds: a share of
  // bytes could end a volume, and start the next, off a sector. What is left stays free.
  for (FreedSpaceEntry& entry : entries) {
    const std::uint64_t sector = std::max<std::uint64_t>(entry.Sector, 1);
    entry.Bytes = entry.Receives ? freed / receiving / sector * sector : 0;
  }
  ShiftAndGrow(diskManager, view, groupName, entries);
}

void GiveFreedSpace(const DiskManager_Proxy& diskManager, DiskModel& view,
                    const GroupName& groupName, const std::vector<VolumeGrowth>& growths) {
  Strids receivers;
  for (const VolumeGrowth& growth : growths)
    receivers.push_back(growth.Strid);
  Entries entries = CollectEntries(diskManager, view, groupName, receivers);
  for (std::size_t i = 0; i < growths.size(); ++i)
    entries.Volumes[entries.OfReceiver[i]].Bytes += growths[i].Bytes;
  ShiftAndGrow(diskManager, view, groupName, entries.Volumes);
}

}  // namespace DiskManagement
