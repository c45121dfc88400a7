#include <algorithm>

#include "domains/secure_zone/error_codes.h"
#include "domains/secure_zone/hsz_steps.h"
#include "domains/secure_zone/hsz_support.h"
#include "domains/secure_zone/room_in_front.h"
#include "domains/secure_zone/strid_helper.h"
#include "messages/disk_hsz.h"

namespace DiskManagement {
namespace {

constexpr std::uint64_t ReservePercent = 25;
/// Beyond this many volumes the order of those of equal ratio is left to the sort.
constexpr std::size_t StableEntries = 16;

/// A selected volume that has free space to give.
struct ShrinkEntry {
  std::u16string Strid;
  std::uint64_t Size = 0;
  std::uint64_t Used = 0;
  std::uint64_t Free = 0;
  /// What can be taken while the reserve stays.
  std::uint64_t FreeBeforeBorder = 0;
  /// The share of the free space that the reserve takes.
  double Ratio = 0;
};

bool IsNamedBy(const TargetStridHelper& helper, const std::u16string& strid, const Strids& names) {
  return FindSameObject(helper, strid, names).has_value();
}

std::optional<ShrinkEntry> MakeShrinkEntry(const DiskModel& view, const ModelSpace& space) {
  const std::uint64_t size = space.Bytes();
  const std::uint64_t used = GetMinimumVolumeSize(view, space, false);
  if (size == used)
    return std::nullopt;
  const std::uint64_t border = GetMinimumVolumeSize(view, space, true);
  ShrinkEntry entry{.Strid = space.Strid(),
                    .Size = size,
                    .Used = used,
                    .Free = size - used,
                    .FreeBeforeBorder = size - border};
  // A volume of a few bytes keeps no reserve: its ratio is 0, and it gives all it has free.
  entry.Ratio = static_cast<double>(border - used) / static_cast<double>(entry.Free);
  return entry;
}

/// The share of its free space that each volume keeps, when the first of the sorted entries give
/// all they can above their reserve and the rest give alike.
double FindKeptShare(const std::vector<ShrinkEntry>& entries, std::uint64_t need) {
  std::uint64_t taken = 0;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::uint64_t rest = need - std::min(need, taken);
    std::uint64_t pool = 0;
    for (std::size_t j = k; j < entries.size(); ++j)
      pool += entries[j].Free;
    if (rest < pool) {
      const double kept = static_cast<double>(pool - rest) / static_cast<double>(pool);
      if (kept >= entries[k].Ratio || k + 1 == entries.size())
        return kept;
    }
    taken += entries[k].FreeBeforeBorder;
  }
  return 0;
}

/// Moves the volume over each free space that still lies right in front of it, where the disk
/// manager split the room there: an offset counts from the start of that free space alone. The
/// first of its `revisions` has been made; the room that the disk manager leaves in front after
/// each is bounded, so that the steps end.
void MoveToRoomStart(const DiskManager_Proxy& diskManager, DiskModel& view,
                     const GroupName& groupName, const std::u16string& volume,
                     std::size_t revisions) {
  for (;; ++revisions) {
    const TargetStridHelper helper(diskManager, view);
    const auto spaces = GetGroup(helper, FindNamedGroup(helper, groupName))->Spaces();
    const auto named = FindVolumeSpace(helper, spaces, volume);
    if (!named)
      throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);
    if (!FindRoomInFront(helper.GetMachine(), spaces[*named], {.Revisions = revisions}).Next)
      return;
    Context context{.Offset = 0, .TargetSpaceId = spaces[*named].Id(), .Code = 2};
    ApplyContext(diskManager, view, context);
  }
}

}  // namespace

GroupVolumes CollectGroupVolumes(const DiskModel& view, std::span<const ModelSpace> spaces,
                                 const std::vector<std::uint32_t>& selected) {
  GroupVolumes group;
  for (const ModelSpace& space : spaces) {
    if (!space.IsVolume()) {
      group.Unallocated += space.Room();
      continue;
    }
    group.Volumes.push_back(space.Strid());
    // The zone never makes room for itself.
    if (!IsHszSpace(view, space) && std::ranges::find(selected, space.Id()) != selected.end()) {
      group.Shrinkable.push_back(group.Volumes.back());
      group.Givable += space.GivableBytes();
    }
  }
  return group;
}

std::uint64_t GetMinimumVolumeSize(const DiskModel& view, const ModelSpace& space,
                                   bool withReserve) {
  if (IsHszSpace(view, space))
    return 0;
  // What the volume can give is what it does not use, by the larger count of its file system's
  // blocks and of its free bytes; one whose file system tells nothing gives nothing.
  const std::uint64_t size = space.Bytes();
  const std::uint64_t free = space.GivableBytes();
  const std::uint64_t used = size - free;
  const std::uint64_t reserve = size / 100 * ReservePercent + size % 100 * ReservePercent / 100;
  if (!withReserve || reserve == 0)
    return used;
  return used + std::min(reserve, free);
}

std::uint64_t ComputeShrunkVolumeSize(const DiskManager_Proxy& diskManager, DiskModel& view,
                                      const GroupName& groupName, const std::u16string& volume,
                                      const Strids& shrinkable, std::uint64_t required) {
  const TargetStridHelper helper(diskManager, view);
  const auto spaces = GetGroup(helper, FindNamedGroup(helper, groupName))->Spaces();
  const auto named = FindVolumeSpace(helper, spaces, volume);
  if (!named)
    throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);
  const auto met = spaces.begin() + static_cast<std::ptrdiff_t>(*named);
  const ModelSpace& target = *met;
  const std::uint64_t size = target.Bytes();
  if (size == GetMinimumVolumeSize(view, target, false))
    return size;

  // The free room right in front of the volume counts too, however the disk manager split it.
  std::uint64_t unallocated = ReadRoomInFront(helper.GetMachine(), target).Bytes;
  std::vector<ShrinkEntry> entries;
  for (auto at = met; at != spaces.end(); ++at) {
    // The zone grows only over what lies in front of it.
    if (IsHszSpace(view, *at))
      break;
    if (!at->IsVolume()) {
      unallocated += at->Room();
    } else if (IsNamedBy(helper, at->Strid(), shrinkable)) {
      if (auto entry = MakeShrinkEntry(view, *at))
        entries.push_back(std::move(*entry));
    }
  }
  if (unallocated >= required)
    return size;
  // The volume itself has free space, and is selected: it is an entry.
  if (entries.empty())
    throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);

  const std::u16string first = entries.front().Strid;
  const auto byRatio = [](const ShrinkEntry& a, const ShrinkEntry& b) { return a.Ratio > b.Ratio; };
  if (entries.size() <= StableEntries)
    std::ranges::stable_sort(entries, byRatio);
  else
    std::ranges::sort(entries, byRatio);
  const double kept = FindKeptShare(entries, required - unallocated);
  const auto entry = std::ranges::find(entries, first, &ShrinkEntry::Strid);
  if (entry == entries.end())
    return 0;
  // A disk lays a volume on whole sectors: the share kept is rounded up to them, within the volume.
  const std::uint64_t shrunk =
      entry->Used + static_cast<std::uint64_t>(kept * static_cast<double>(entry->Free));
  const std::uint64_t sector = std::max<std::uint64_t>(target.Sector(), 1);
  return std::min(size, (shrunk + sector - 1) / sector * sector);
}

void DoVolumesResize(const DiskManager_Proxy& diskManager, DiskModel& view,
                     const GroupName& groupName, const Strids& volumes, const Strids& shrinkable,
                     std::uint64_t required) {
  for (const std::u16string& volume : volumes) {
    // Each move may renumber the spaces, so every volume is looked up in the layout of its turn.
    const TargetStridHelper helper(diskManager, view);
    const std::size_t group = FindNamedGroup(helper, groupName);
    std::size_t foundGroup = 0;
    std::size_t foundSpace = 0;
    if (!FindSpaceByVolumeStrid(helper, volume, foundGroup, foundSpace) || foundGroup != group)
      throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);
    const auto space = GetSpace(helper, foundGroup, foundSpace);
    if (!space)
      throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);
    if (IsHszSpace(view, *space))
      return;

    Context context{.Offset = 0, .TargetSpaceId = space->Id(), .Code = 2};
    if (std::ranges::find(shrinkable, volume) != shrinkable.end()) {
      if (const std::uint64_t size =
              ComputeShrunkVolumeSize(diskManager, view, groupName, volume, shrinkable, required))
        context.Size = size;
    }
    ApplyContext(diskManager, view, context);
    MoveToRoomStart(diskManager, view, groupName, volume, 1);
  }
}

}  // namespace DiskManagement
