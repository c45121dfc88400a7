#include "commands/backup/disk/secure_zone_resizing.h"

#include <algorithm>
#include <optional>
#include <ranges>
#include <set>

#include "command_shared/sal/hsz_error_codes.h"
#include "command_shared/sal/hsz_task.h"
#include "commands/backup/disk/perform_task.h"
#include "domains/disk_new_view/disk_reckoning.h"
#include "domains/secure_zone/disk_helper.h"
#include "domains/secure_zone/hsz_planner.h"
#include "domains/secure_zone/hsz_support.h"
#include "domains/secure_zone/strid_helper.h"
#include "framework/utils/reads_before_work.h"
#include "machine_lookups/disk_manager_utils.h"
#include "messages/backup_commands.h"
#include "messages/hsz_options.h"

namespace CommandLine::BackupCommand {
namespace {

using namespace DiskManagement;

/// What a backup of the space would put into the zone, at most.
std::uint64_t EstimateBackupSize(const ModelSpace& space) {
  const ModelVolume* volume = space.Volume();
  if (!volume)
    return 0;
  // A damaged file system, or one of no kind that tells what it uses, is copied sector by sector.
  return space.HasFileSystem() && !volume->FileSystem->HasErrors ? space.UsedBytes()
                                                                 : space.Bytes();
}

/// A space chosen both as a part of its disk and by itself counts twice: the estimate errs on the
/// side of room.
std::uint64_t EstimateBackupSize(const ModelMachine& machine,
                                 const std::set<std::u16string>& strids) {
  std::uint64_t total = 0;
  for (const ModelGroup& group : machine.Groups()) {
    const bool wholeGroup = std::ranges::any_of(
        group.Disks(), [&](const ModelDisk& disk) { return strids.contains(disk.Strid()); });
    for (const ModelSpace& space : group.Spaces()) {
      if (wholeGroup)
        total += EstimateBackupSize(space);
    }
    for (const ModelSpace& space : group.Spaces()) {
      if (space.IsVolume() && strids.contains(space.Volume()->Strid))
        total += EstimateBackupSize(space);
    }
  }
  return total;
}

/// The group in which the zone was found, taken where it was found: by its ID, another group or a
/// space of the same number could answer.
ModelGroup GetZoneGroup(const TargetHelper& machine) {
  std::size_t group = 0;
  std::size_t zone = 0;
  FindHszSpace(machine.GetMachine(), group, zone);
  return *GetGroup(machine, group);
}

/// The volumes of the zone's disk in front of the zone, in their order.
std::vector<ModelSpace> ListVolumesInFront(const DiskModel& view, const ModelGroup& group) {
  std::vector<ModelSpace> volumes;
  for (const ModelSpace& space : group.Spaces()) {
    if (IsHszSpace(view, space))
      break;
    if (space.IsVolume())
      volumes.push_back(space);
  }
  return volumes;
}

/// The space of the volume in the view as it is now.
std::optional<ModelSpace> FindVolume(const TargetStridHelper& helper, const std::u16string& strid) {
  std::size_t group = 0;
  std::size_t space = 0;
  if (!FindSpaceByVolumeStrid(helper, strid, group, space))
    return std::nullopt;
  return GetSpace(helper, group, space);
}

/// The growth that the zone needs for `source`, planned on the model `read`, which is read
/// afresh; none for a zone with room enough. A machine without a zone has none to grow, and the
/// backup is refused before it is sent, as `resize hsz` refuses it: it would be told done where
/// it cannot be.
ZoneGrowth PlanGrowth(RemoteAccess& target, const Gtob::Dto::ProtectionSet& source,
                      std::optional<DiskModel>& read) {
  DiskModel& view = read.emplace(CommandLine::DescribeMachine(target, {}));
  // The machine as it is before the growth is planned, which the volumes in front are read from.
  const TargetHelper machine(view);
  const std::optional<ModelSpace> zone = GetHszSpace(machine.GetMachine());
  if (!zone)
    throw Common::Error(CommandLine::Code::HszNotFound, Msg::HszCannotBeFound);
  const std::uint64_t used = zone->UsedBytes();
  const std::uint64_t free = zone->UnusedBytes();

  std::set<std::u16string> strids;
  for (const auto& item : source.Inclusions)
    strids.insert(item.Key.GetLocalID());
  const std::uint64_t needed = EstimateBackupSize(view.Layout(), strids);
  if (free >= needed)
    return {};

  // Every space of the zone's disk may give room, free space included.
  const ModelGroup group = GetZoneGroup(machine);
  std::vector<std::uint32_t> givers;
  for (const ModelSpace& space : group.Spaces()) {
    if (space != *zone)
      givers.push_back(space.Id());
  }
  ZoneGrowth growth{.Size = std::max(used + needed, MinimumHszSize)};
  const std::vector<ModelSpace> before = ListVolumesInFront(view, group);
  const DiskManager_Proxy diskManager(target.GetAccessPoint());
  PrepareHSZIncrease(diskManager, view, givers, growth.Size).ThrowIfFailed();

  const TargetStridHelper planned(diskManager, view);
  for (const ModelSpace& volume : before) {
    const std::optional<ModelSpace> now = FindVolume(planned, volume.Strid());
    if (now && now->Bytes() < volume.Bytes())
      growth.Givers.push_back({volume.Strid(), volume.Bytes() - now->Bytes()});
  }
  return growth;
}

}  // namespace

ZoneGrowth GrowSecureZone(RemoteAccess& target, const Gtob::Dto::ProtectionSet& source,
                          JobExecutionHandler& handler) {
  std::optional<DiskModel> view;
  ZoneGrowth growth =
      ReadBeforeWork(Msg::ZoneGrowthInterrupted, [&] { return PlanGrowth(target, source, view); });
  if (growth.Size != 0)
    RunPerformTask(target, *view, {}, MakeIncreaseHszTask, TaskWaiting::Always, handler);
  return growth;
}

void ShrinkSecureZone(RemoteAccess& target, const ZoneGrowth& growth,
                      JobExecutionHandler& handler) {
  DiskModel view = CommandLine::DescribeMachine(target, {});
  const TargetHelper machine(view);
  const std::optional<ModelSpace> zone = GetHszSpace(machine.GetMachine());
  if (!zone)
    return;
  const std::uint64_t zoneBytes = zone->Bytes();
  const std::uint64_t size = std::max(zone->UsedBytes(), MinimumHszSize);
  if (size >= zoneBytes)
    return;

  const DiskManager_Proxy diskManager(target.GetAccessPoint());
  const TargetStridHelper helper(diskManager, view);
  std::uint64_t left = zoneBytes - size;
  std::vector<HszShare> shares;
  for (const auto& [strid, bytes] : growth.Givers) {
    const std::optional<ModelSpace> giver = FindVolume(helper, strid);
    if (!giver || left == 0)
      continue;
    shares.push_back({giver->Id(), std::min(bytes, left)});
    left -= shares.back().Bytes;
  }
  // What was free before the zone took it is free again: a volume gets back what it gave, and
  // nothing more.
  PrepareHSZGiveBack(diskManager, view, shares, size).ThrowIfFailed();
  RunPerformTask(target, view, {}, MakeDecreaseHszTask, TaskWaiting::Always, handler);
}

}  // namespace CommandLine::BackupCommand
