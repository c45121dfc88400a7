#include "commands/restore/disk/disk_view_model.h"

#include <algorithm>

#include "base/common/format.h"
#include "commands/restore/common/restore_task.h"
#include "commands/restore/disk/context_revisor.h"
#include "commands/restore/disk/disk_restore_error_codes.h"
#include "domains/disk_new_view/disk_reckoning.h"
#include "domains/disk_new_view/error_codes.h"
#include "domains/secure_zone/disk_helper.h"
#include "domains/secure_zone/hsz_planning.h"
#include "domains/secure_zone/room_in_front.h"
#include "framework/utils/execute_request.h"
#include "interfaces/disk.h"
#include "machine_lookups/disk_error_codes.h"
#include "machine_lookups/disk_manager_utils.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "machine_lookups/mapping_results.h"
#include "machine_lookups/protection_configuration.h"
#include "messages/disk_volume_lookup.h"
#include "messages/restore_commands.h"

namespace CommandLine::RestoreCommand {
namespace {

using Common::Error;
using DiskManagement::Checkpoint;
using DiskManagement::Context;
using DiskManagement::CopyDiskOptions;
using DiskManagement::DiskModel;
using DiskManagement::NtSignatureMode;
using DiskManagement::Side;
using DiskManagement::SubDisk;
using DiskManagement::DiskManager::MakeApplyRequest;
using ObjectList = std::list<DiskManagement::Object>;

/// Operations of the disk manager's contexts.
constexpr std::uint32_t PlanPartition = 2;
constexpr std::uint32_t OpenSource = 3;

/// The first volume that the disk manager has placed. The request has held each checkpoint to the
/// source in its place, and its result to a space of the model answered.
std::shared_ptr<Context> FindFirstPlaced(const std::vector<Checkpoint>& checkpoints) {
  if (checkpoints.empty())
    return nullptr;
  for (const std::shared_ptr<Context>& context : checkpoints.front().Contexts) {
    if (context && context->ResultPartitionId)
      return context;
  }
  return nullptr;
}

/// The one piece of the volume of that ID in the model's target; null where the model holds no
/// such space, or it lies in more pieces than one.
const SubDisk* OnePieceOf(const DiskModel& model, std::uint32_t space) {
  const DiskManagement::Space* volume = model.SpaceOf(space);
  if (!volume || volume->SubDisks.size() != 1 || !volume->SubDisks.front())
    return nullptr;
  return volume->SubDisks.front().get();
}

/// Where a size is asked of a volume that a mapping laid, and no start: the offset that lays it
/// from the start of the free space in front of it, where the room from its own start is too small
/// for that size and the free space in front makes it enough. The service chose where the mapped
/// volume starts; laid at the end of its room, the size would not fit from there.
std::optional<std::uint64_t> OffsetForSize(const DiskModel& model, std::uint32_t space,
                                           std::uint64_t size) {
  const SubDisk* piece = OnePieceOf(model, space);
  if (!piece)
    return std::nullopt;
  const SubDisk* inFront = model.FreePieceInFront(*piece);
  const SubDisk* behind = model.FreePieceBehind(*piece);
  const std::uint64_t before = inFront ? inFront->Size : 0;
  const std::uint64_t fromItsStart = piece->Size + (behind ? behind->Size : 0);
  if (size <= fromItsStart || before == 0 || size - fromItsStart > before)
    return std::nullopt;
  return 0;
}

/// What `--use_all_space` grows the volume that a mapping laid in `room` to: from where the volume
/// starts to the end of that room, whichever place in it the disk manager gave the volume (it
/// chooses where a volume laid into free room starts). A volume put onto another keeps that one's
/// place, and so takes its bytes; so does one whose place the model does not show as one piece
/// inside the room's one piece.
std::uint64_t SizeToRoomEnd(const DiskModel& model, std::uint32_t laid,
                            const DiskManagement::Space& room) {
  const std::uint64_t whole = DiskModel::BytesOf(room);
  if (room.SpaceVolume || room.SubDisks.size() != 1 || !room.SubDisks.front())
    return whole;
  const SubDisk* piece = OnePieceOf(model, laid);
  if (!piece)
    return whole;
  const SubDisk& free = *room.SubDisks.front();
  if (piece->DiskID != free.DiskID || piece->Start < free.Start ||
      piece->Start - free.Start >= free.Size)
    return whole;
  return free.Size - (piece->Start - free.Start);
}

/// The space of the volume of `space` in `before` once a revision of it has answered `revised`:
/// its result, or where it answers none, the space of the volume's strid, which a revision keeps.
/// The change may have numbered the spaces anew, so that the ID of before names another space now.
std::uint32_t RevisedSpace(const DiskModel& before, const DiskModel& after, std::uint32_t space,
                           const Context& revised) {
  if (revised.ResultPartitionId)
    return *revised.ResultPartitionId;
  return GetPlannedSpaceNow(after.Machine(), before.Machine(), space)->ID;
}

/// Runs a request whose failure means that the service could not map by itself.
void RunAutomap(RemoteAccess& target, Binding::RequestPtr request, Common::ErrorCode code,
                Common::MessageId text) {
  Error failure;
  try {
    failure = ExecuteRequest(std::move(request), target);
  } catch (const Error& thrown) {
    failure = thrown;
  }
  if (failure)
    throw Error(code, text).SetNested(failure);
}

/// The model that a mapping answered, held to it, and to mapping each source with its result: a
/// mapping that the model does not hold is no mapping the service could make, and one that leaves
/// a source unmapped no mapping of what was asked; each fails as a mapping that failed.
template <typename Answer, typename Mapped>
DiskModel HoldMapping(const Answer& mapped, Mapped&& requireMapped, Common::ErrorCode code,
                      Common::MessageId text) {
  try {
    DiskModel model = mapped.Hold();
    std::forward<Mapped>(requireMapped)();
    return model;
  } catch (const Error& refusal) {
    throw Error(code, text).SetNested(refusal);
  }
}

}  // namespace

DiskViewModel::DiskViewModel(RemoteAccess& target, DiskOptionsFacade& options)
  : Target(target), Options(options), Model(DescribeMachine(target, {})) {}

void DiskViewModel::SetSource() {
  const std::u16string sliceUri = Options.GetSliceUri(Target);
  const AccessManagement::Logon credentials = Options.GetLocationCredentials();
  const std::u16string password = Options.GetArchivePassword();
  Current.Code = OpenSource;
  Model = SetBackupSource(Target, Model.WithSourceArchive(sliceUri), sliceUri, credentials,
                          password, Current);
  Options.SetSectorSize(GetDefaultSectorSize(Model, Side::Source));
}

void DiskViewModel::FillTarget() {
  RequireSource(Model);
  // The options read the layouts of this model while the mappings replace it.
  Planned = Model;
  const DiskModel& layouts = *Planned;
  const bool volumes = Options.IsVolumeRestore(layouts);
  Options.OnViewPrepared(Target, Model);

  if (Options.HasTarget()) {
    if (!volumes) {
      Options.MapDisks(layouts, *this);
      return;
    }
    Options.MapVolumes(layouts, *this);
    Options.MapMbrDisks(layouts, *this);
    ApplyPartitionSettings(/*automatic=*/false);
    return;
  }

  const ObjectList sources = Options.GetSourceObjects(layouts);
  const bool ofDisks =
      sources.empty() || (sources.front().ID && layouts.DiskOf(*sources.front().ID, Side::Source));
  if (volumes || !ofDisks) {
    AutomapVolumes(sources);
    ApplyPartitionSettings(/*automatic=*/true);
  } else {
    AutomapDisks(sources);
  }
}

void DiskViewModel::SetOptions() {
  RequireSource(Model);
  DiskManagement::RestoreBackupOptions settings;
  if (Options.GetUseRegistryDefaults().value_or(false))
    ApplyDefaultDiskRestoreOptions(GetProtectionConfiguration(Target).Restore, settings);
  Options.FillRestoreOptions(settings);
  auto set = Model.Change(DiskManagement::RecoverySetting{settings});
  Call(Target, DiskManagement::DiskManager::MakeSetRestoreBackupOptionsRequest(set, settings));
  Model = set.Hold();
  RequireSource(Model);

  DiskManagement::ApplyDriversOptions drivers;
  if (!Options.ApplyUniversalRestore(drivers.DriversStorages))
    return;
  auto applied = Model.Change(DiskManagement::Setting::Drivers);
  Call(Target, DiskManagement::DiskManager::MakeApplyDriversRequest(applied, {}, drivers));
  Model = applied.Hold();
  RequireSource(Model);
}

void DiskViewModel::MapVolume(std::uint32_t sourceSpaceId, std::uint32_t targetSpaceId) {
  const DiskModel& layouts = Planned ? *Planned : Model;
  const SpacePtr targetSpace =
      GetPlannedSpaceNow(Model.Machine(), layouts.Machine(), targetSpaceId);

  // An offset asked counts from the first byte of the free room that the volume is put into.
  const SubDisk* room =
      DiskManagement::HasVolume(*targetSpace) ? nullptr : OnePieceOf(layouts, targetSpaceId);
  RoomStart = room ? std::optional(room->Start) : std::nullopt;
  Context context{.TargetSpaceId = targetSpace->ID,
                  .SourceSpaceId = sourceSpaceId,
                  .TargetBootMode = static_cast<std::uint32_t>(Options.GetBootMode())};
  Apply(context);
  Current = context;
  if (!Current.ResultPartitionId)
    throw Error(Code::VolumeNotFound, Msg::VolumeIdNotFound);

  // A change may renumber the new volume: each later step takes the ID of the last answer.
  if (Options.UseAllSpace()) {
    const DiskModel before = Model;
    Context grown{.Size = SizeToRoomEnd(Model, *Current.ResultPartitionId, *targetSpace),
                  .TargetSpaceId = Current.ResultPartitionId,
                  .Code = PlanPartition};
    Apply(grown);
    Current.ResultPartitionId = RevisedSpace(before, Model, *grown.TargetSpaceId, grown);
  }
  const DiskModel before = Model;
  if (const auto revised = ReviseContext(Target, Model, Options, *Current.ResultPartitionId))
    Current.ResultPartitionId = revised;
  else if (&Model.Machine() != &before.Machine())  // a revision was answered, with no result
    Current.ResultPartitionId = RevisedSpace(before, Model, *Current.ResultPartitionId, Context{});
}

void DiskViewModel::MapDisk(std::uint32_t sourceDiskId, std::uint32_t targetDiskId) {
  CopyDiskOptions options{.NTSignatureMode = Options.GetNtSignatureMode(),
                          .MBROnly = false,
                          .IgnoreGeometryMismatch = false,
                          .DisableVolumesResize = !Options.UseAllSpace(),
                          .UseIncrementalRollback = Options.IsIncrementalRecovery(),
                          .TargetBootMode = static_cast<std::uint32_t>(Options.GetBootMode()),
                          .KeepOriginalPartitionSizes = false};
  try {
    CopyDisk(sourceDiskId, targetDiskId, options);
  } catch (const Error& refusal) {
    if (!options.DisableVolumesResize || !refusal.Find(Code::VolumesNeedResizing))
      throw;
    options.DisableVolumesResize = false;
    CopyDisk(sourceDiskId, targetDiskId, options);
  }
}

void DiskViewModel::MapMbr(std::uint32_t sourceDiskId, std::uint32_t targetDiskId) {
  CopyDisk(sourceDiskId, targetDiskId,
           {.NTSignatureMode = NtSignatureMode::NT_SIGNATURE_NEW, .MBROnly = true});
}

void DiskViewModel::Apply(Context& context) {
  const Context asked = context;
  auto applied = Model.Change(DiskManagement::PartitionPlan{asked, context});
  Call(Target, MakeApplyRequest(applied, context));
  Model = applied.Hold();
  RequireSource(Model);
}

void DiskViewModel::CopyDisk(std::uint32_t sourceDiskId, std::uint32_t targetDiskId,
                             const CopyDiskOptions& options) {
  auto copied = Model.Change(DiskManagement::DiskCopy::Sent(sourceDiskId, targetDiskId, options));
  Call(Target, DiskManagement::DiskManager::MakeCopyDiskRequest(copied, sourceDiskId, targetDiskId,
                                                                options));
  Model = copied.Hold();
  RequireSource(Model);
}

void DiskViewModel::AutomapVolumes(const ObjectList& sources) {
  DiskManagement::VolumesAutomapOptions options;
  Options.FillVolumesAutomapOptions(options);
  std::vector<Checkpoint> volumes;
  std::vector<Checkpoint> mbrs;
  auto mapped = Model.Change(DiskManagement::VolumeAutomapping{sources, options, volumes, mbrs});
  RunAutomap(Target,
             DiskManagement::DiskManager::MakeAutomapVolumesRequest(mapped, sources, options,
                                                                    volumes, mbrs),
             Code::AutomapVolumesFailed, Msg::AutomapVolumesFailed);
  Model = HoldMapping(
      mapped, [&] { RequireEachVolumeMapped(sources, volumes); }, Code::AutomapVolumesFailed,
      Msg::AutomapVolumesFailed);
  // A mapping of other sources, or of other places than those sent, is refused by the request.
  RequireSource(Model);
  if (const std::shared_ptr<Context> placed = FindFirstPlaced(volumes)) {
    Current.SourceSpaceId = placed->SourceSpaceId;
    Current.ResultPartitionId = placed->ResultPartitionId;
  }
}

void DiskViewModel::AutomapDisks(const ObjectList& sources) {
  DiskManagement::DisksAutomapOptions options{.OriginalMappingOnly = false,
                                              .SignatureMode = NtSignatureMode::NT_SIGNATURE_AUTO,
                                              .KeepOriginalPartitionSizes = false};
  Options.FillDisksAutomapOptions(options);
  std::vector<Checkpoint> checkpoints;
  auto mapped = Model.Change(DiskManagement::DiskAutomapping{sources, checkpoints});
  RunAutomap(
      Target,
      DiskManagement::DiskManager::MakeAutomapDisksRequest(mapped, sources, options, checkpoints),
      Code::AutomapDisksFailed, Msg::AutomapDisksFailed);
  Model = HoldMapping(
      mapped, [&] { RequireEachDiskMapped(sources, checkpoints); }, Code::AutomapDisksFailed,
      Msg::AutomapDisksFailed);
  RequireSource(Model);
}

void DiskViewModel::ApplyPartitionSettings(bool automatic) {
  Context settings{.Code = PlanPartition};
  if (!Options.FillVolumeContext(settings))
    return;
  // Without the space that the mapping made, the settings would go to whatever space 0 is.
  if (!Current.ResultPartitionId) {
    if (automatic)
      throw Error(Code::AutomapVolumesFailed, Msg::AutomapVolumesFailed);
    throw Error(Code::VolumeNotFound, Msg::VolumeIdNotFound);
  }
  settings.SourceSpaceId = Current.SourceSpaceId.value_or(0);
  settings.TargetSpaceId = Current.ResultPartitionId;
  if (settings.Size && !settings.Offset)
    settings.Offset = OffsetForSize(Model, *Current.ResultPartitionId, *settings.Size);
  else if (!automatic && Options.UseAllSpace() && settings.Offset && !settings.Size)
    MoveInFrontOfStart(settings);
  Apply(settings);
}

void DiskViewModel::MoveInFrontOfStart(Context& settings) {
  std::uint32_t volume = *settings.TargetSpaceId;
  const SubDisk* piece = OnePieceOf(Model, volume);
  if (!piece || !RoomStart)
    return;
  // The start asked, as a byte of the volume's disk, and the end of the room that the volume has
  // grown to.
  const std::uint64_t start = *RoomStart + *settings.Offset;
  const std::uint64_t end = piece->Start + piece->Size;
  if (start >= end)
    return;
  for (std::size_t revisions = 0;; ++revisions) {
    const DiskManagement::Space* moving = Model.SpaceOf(volume);
    const DiskManagement::DiskGroup* group = moving ? Model.GroupOf(*moving) : nullptr;
    if (!group)
      return;
    const auto& spaces = group->Spaces;
    const auto at = static_cast<std::size_t>(
        std::ranges::find(spaces, moving, &std::shared_ptr<DiskManagement::Space>::get) -
        spaces.begin());
    // The room in front as every move over it reads it, held to the bound that ends the move.
    DiskManagement::RoomInFront room;
    try {
      room = DiskManagement::FindRoomInFront(Model, spaces, at, revisions);
    } catch (const DiskManagement::StoppedStep& stopped) {
      throw stopped.Refusal;
    }
    const SubDisk* next = room.Next ? OnePieceOf(Model, room.Next->Id()) : nullptr;
    const std::uint64_t from = next ? next->Start : piece->Start;
    if (from <= start) {
      settings.Offset = start - from;
      settings.Size = end - start;
      return;
    }
    // The start lies in front of the free space right in front, from which an offset counts: the
    // volume moves to that free space's start first, a revision each, as any move over its room.
    if (!next)
      throw Error(
          DiskManagement::Code::NewViewContradicted,
          Common::Format(Msg::VolumeStartNotReached, DiskManagement::GetVolumeStrid(*moving),
                         volume, piece->Start, revisions, start));
    Context step{.Offset = 0, .TargetSpaceId = volume, .Code = PlanPartition};
    const DiskModel before = Model;
    Apply(step);
    volume = RevisedSpace(before, Model, volume, step);
    settings.TargetSpaceId = volume;
    piece = OnePieceOf(Model, volume);
    if (!piece)
      return;
  }
}

void RunDiskRecovery(RemoteAccess& target, DiskOptionsFacade& options,
                     const OperationSettings& runSettings, JobExecutionHandler& handler) {
  DiskViewModel model(target, options);
  model.SetSource();
  model.FillTarget();
  model.SetOptions();

  // The run settings go with the call that the task makes, and not with the task's start.
  const Binding::RequestPtr recovery =
      model.GetModel().Request(DiskManagement::DiskManager::Perform);
  ApplyOperationSettings(*recovery, runSettings);
  RunRestoreTask(target, *recovery, handler);
}

}  // namespace CommandLine::RestoreCommand
