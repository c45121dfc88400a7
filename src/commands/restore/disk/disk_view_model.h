#pragma once

#include <memory>
#include <optional>
#include <string>

#include "commands/restore/disk/disk_options_facade.h"
#include "domains/disk_new_view/disk_model.h"
#include "framework/utils/operation_settings.h"
#include "machine_lookups/disk_volume_lookup.h"

namespace CommandLine::RestoreCommand {

/// Plans a disk recovery in the target's disk manager, which keeps the view of the backup and of
/// the machine; the options come from the facade. Use it in this order, once each: construct (the
/// model of the machine's view is made), SetSource, FillTarget, SetOptions, and then perform
/// GetModel. Every failure is
/// thrown, and nothing that was planned before it is undone.
class DiskViewModel final : public SourceTargetMapper {
public:
  DiskViewModel(RemoteAccess& target, DiskOptionsFacade& options);

  /// Makes the backup the view's source.
  void SetSource();
  /// Maps the sources onto the target as the user said, or has the disk manager map them, and
  /// then gives a new volume its placement, size and type.
  void FillTarget();
  /// The settings of the recovery, and the drivers for other hardware.
  void SetOptions();

  const DiskManagement::DiskModel& GetModel() const { return Model; }

  /// Each answer of the disk manager replaces the model; a mapped volume becomes the current one.
  /// The target's ID is that of the layout that the mapping began with: the space is found again
  /// in the view as it is now, and a target that an earlier mapping took is refused.
  void MapVolume(std::uint32_t sourceSpaceId, std::uint32_t targetSpaceId) override;
  /// Retries once with resizing allowed, if the disk manager refuses the volumes' sizes.
  void MapDisk(std::uint32_t sourceDiskId, std::uint32_t targetDiskId) override;
  void MapMbr(std::uint32_t sourceDiskId, std::uint32_t targetDiskId) override;

private:
  void Apply(DiskManagement::Context& context);
  void CopyDisk(std::uint32_t sourceDiskId, std::uint32_t targetDiskId,
                const DiskManagement::CopyDiskOptions& options);
  void AutomapVolumes(const std::list<DiskManagement::Object>& sources);
  void AutomapDisks(const std::list<DiskManagement::Object>& sources);
  /// Gives the volume that was mapped last its placement, size and type, if any were asked for.
  void ApplyPartitionSettings(bool automatic);
  /// What `--use_all_space` asks of the volume that the mapping just laid into `room`: that it
  /// take the whole room, wherever in it the disk manager laid it (the disk manager chooses where
  /// a volume laid into free room starts). Laid at the room's start, one revision grows it to the
  /// room's end; laid further in, it moves to the room's start over the free room in front and
  /// takes the room to its end (MoveToStart). Where a start is asked of it, it grows to the room's
  /// end alone, and its settings then move it there (MoveInFrontOfStart). A volume put onto
  /// another takes that one's bytes, as does one that the model does not show as one piece of
  /// the room's one piece, or that lies in a dynamic group.
  void TakeRoom(const DiskManagement::ModelSpace& room);
  /// Where `--use_all_space` has grown the volume of the settings to the end of its room and a
  /// start is asked of it: makes the settings move it there and keep it to that end (MoveToStart).
  /// Leaves the settings as they are where the model does not show the volume as one piece, or
  /// the start lies at or past its end.
  void MoveInFrontOfStart(DiskManagement::Context& settings);
  /// Makes the settings of the volume that they name lay it from byte `start` to byte `end` of its
  /// disk, where `start` lies in front of its end and `end` at or behind it over free room. An
  /// offset counts from the start of the free space right in front of the volume, however the
  /// disk manager split its room, so the volume first moves to the start of that free space while
  /// `start` lies in front of it, a revision each, held to the bound of every move over a room.
  /// False, with the settings as they were but for the volume's ID, where the model no longer
  /// shows the volume as one piece of a group.
  bool MoveToStart(DiskManagement::Context& settings, std::uint64_t start, std::uint64_t end);

  RemoteAccess& Target;
  /// What the disk manager answered for the volume that was mapped last.
  DiskManagement::Context Current;
  DiskOptionsFacade& Options;
  DiskManagement::DiskModel Model;
  /// The model whose layouts the options read when the mapping began; none until then.
  std::optional<DiskManagement::DiskModel> Planned;
  /// Where the free room that the volume mapped last was put into starts on its disk, in those
  /// layouts; none where it was put onto a volume.
  std::optional<std::uint64_t> RoomStart;
};

/// A whole disk recovery: plans it with a view model over `options`, and has a task of the target
/// perform the view, with `runSettings` on the call that the task makes.
void RunDiskRecovery(RemoteAccess& target, DiskOptionsFacade& options,
                     const OperationSettings& runSettings, JobExecutionHandler& handler);

}  // namespace CommandLine::RestoreCommand
