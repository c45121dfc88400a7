#include "commands/restore/disk/disk_view_model.h"

#include <algorithm>

#include "base/common/format.h"
#include "commands/restore/common/restore_task.h"
#include "commands/restore/disk/context_revisor.h"
#include "commands/restore/disk/disk_restore_error_codes.h"
#include "domains/disk_new_view/error_codes.h"
#include "domains/secure_zone/hsz_planning.h"
#include "domains/secure_zone/room_in_front.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/reads_before_work.h"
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
using DiskManagement::ModelPiece;
using DiskManagement::ModelSpace;
using DiskManagement::NtSignatureMode;
using DiskManagement::Side;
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

/// The one piece of the space of that ID in the model's target; none where the model holds no
/// such space, or it lies in more pieces than one.
std::optional<ModelPiece> OnePieceOf(const DiskModel& model, std::uint32_t space) {
  const std::optional<ModelSpace> found = model.Layout().SpaceOfId(space);
  if (!found || found->Pieces().size() != 1)
    return std::nullopt;
  return found->Pieces().front();
}

/// Where a size is asked of a volume that a mapping laid, and no start: the offset that lays it
/// from the start of the free space in front of it, where the room from its own start is too small
/// for that size and the free space in front makes it enough. The service chose where the mapped
/// volume starts; laid at the end of its room, the size would not fit from there.
std::optional<std::uint64_t> OffsetForSize(const DiskModel& model, std::uint32_t space,
                                           std::uint64_t size) {
  const std::optional<ModelPiece> piece = OnePieceOf(model, space);
  if (!piece)
    return std::nullopt;
  const std::optional<ModelPiece> inFront = model.Layout().FreePieceInFront(*piece);
  const std::optional<ModelPiece> behind = model.Layout().FreePieceBehind(*piece);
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
std::uint64_t SizeToRoomEnd(const DiskModel& model, std::uint32_t laid, const ModelSpace& room) {
  const std::uint64_t whole = room.Bytes();
  if (room.IsVolume() || room.Pieces().size() != 1)
    return whole;
  const std::optional<ModelPiece> piece = OnePieceOf(model, laid);
  if (!piece)
    return whole;
  const ModelPiece& free = room.Pieces().front();
  if (piece->DiskId != free.DiskId || piece->Start < free.Start ||
      piece->Start - free.Start >= free.Size)
    return whole;
  return free.Size - (piece->Start - free.Start);
}

/// The free room right in front of the volume that moves to a start, as every move over a room
/// reads it and held to the bound that ends the move (room_in_front.h): after a revision, a free
/// piece right in front that holds less than half of the free room there is refused before the
/// next revision is asked. Whether one is asked the move learns from where that piece starts, and
/// it says itself why a move that cannot go on stops, naming the start.
DiskManagement::RoomInFront HeldRoomInFront(const DiskModel& model, const ModelSpace& moving,
                                            std::size_t revisions) {
  try {
    return DiskManagement::FindRoomInFront(model.Layout(), moving,
                                           {.Revisions = revisions, .Asked = false});
  } catch (const DiskManagement::StoppedStep& stopped) {
    throw stopped.Refusal;
  }
}

/// The space of the volume of `space` in `before` once a revision of it has answered `revised`:
/// its result, or where it answers none, the space of the volume's strid, which a revision keeps.
/// The change may have numbered the spaces anew, so that the ID of before names another space now.
std::uint32_t RevisedSpace(const DiskModel& before, const DiskModel& after, std::uint32_t space,
                           const Context& revised) {
  if (revised.ResultPartitionId)
    return *revised.ResultPartitionId;
  return GetPlannedSpaceNow(after.Layout(), before.Layout(), space).Id();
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
  : Target(target), Options(options), Model(ReadBeforeWork(Msg::DiskRecoveryPlanInterrupted, [&] {
      return DescribeMachine(target, {});
    })) {}

void DiskViewModel::SetSource() {
  const std::u16string sliceUri = Options.GetSliceUri(Target);
  const AccessManagement::Logon credentials = Options.GetLocationCredentials();
  const std::u16string password = Options.GetArchivePassword();
  Current.Code = OpenSource;
  Model = ReadBeforeWork(Msg::DiskRecoveryPlanInterrupted, [&] {
    return SetBackupSource(Target, Model.WithSourceArchive(sliceUri), sliceUri, credentials,
                           password, Current);
  });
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
      sources.empty() ||
      (sources.front().ID && layouts.Layout(Side::Source).DiskOfId(*sources.front().ID));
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
  // The space put into, of the model before the put, which stays alive with it.
  const DiskModel sent = Model;
  const ModelSpace into = GetPlannedSpaceNow(sent.Layout(), layouts.Layout(), targetSpaceId);

  // An offset asked counts from the first byte of the free room that the volume is put into.
  const std::optional<ModelPiece> room =
      into.IsVolume() ? std::nullopt : OnePieceOf(layouts, targetSpaceId);
  RoomStart = room ? std::optional(room->Start) : std::nullopt;
  Context context{.TargetSpaceId = into.Id(),
                  .SourceSpaceId = sourceSpaceId,
                  .TargetBootMode = static_cast<std::uint32_t>(Options.GetBootMode())};
  Apply(context);
  Current = context;
  if (!Current.ResultPartitionId)
    throw Error(Code::VolumeNotFound, Msg::VolumeIdNotFound);

  // A change may renumber the new volume: each later step takes the ID of the last answer.
  if (Options.UseAllSpace())
    TakeRoom(into);
  const DiskModel before = Model;
  if (const auto revised = ReviseContext(Target, Model, Options, *Current.ResultPartitionId))
    Current.ResultPartitionId = revised;
  else if (&Model.Layout() != &before.Layout())  // a revision was answered, with no result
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

void DiskViewModel::TakeRoom(const ModelSpace& room) {
  const std::uint32_t laid = *Current.ResultPartitionId;
  const std::uint64_t toItsEnd = SizeToRoomEnd(Model, laid, room);
  const std::optional<ModelPiece> piece = OnePieceOf(Model, laid);
  // A start asked of the volume moves it there once its settings are applied, sized to this end;
  // so does nothing of the room in front of it where it lies at the room's start, or where the
  // model shows it in no one piece of that room.
  Context asked;
  Options.FillVolumeContext(asked);
  const bool startAsked = asked.Offset && !asked.Size;
  const DiskModel before = Model;
  const bool further =
      !startAsked && piece && RoomStart && piece->Start > *RoomStart && toItsEnd < room.Bytes();
  if (!further) {
    Context grown{.Size = toItsEnd, .TargetSpaceId = laid, .Code = PlanPartition};
    Apply(grown);
    Current.ResultPartitionId = RevisedSpace(before, Model, laid, grown);
    return;
  }
  // Laid further in, the volume moves to the room's start and takes it all, to the room's end.
  Context whole{.TargetSpaceId = laid, .Code = PlanPartition};
  if (!MoveToStart(whole, *RoomStart, piece->Start + toItsEnd))
    return;
  const std::optional<ModelPiece> moved = OnePieceOf(Model, *whole.TargetSpaceId);
  if (moved && moved->Start == *RoomStart && !Model.Layout().FreePieceInFront(*moved))
    whole.Offset.reset();
  const DiskModel last = Model;
  Apply(whole);
  Current.ResultPartitionId = RevisedSpace(last, Model, *whole.TargetSpaceId, whole);
}

void DiskViewModel::MoveInFrontOfStart(Context& settings) {
  const std::optional<ModelPiece> piece = OnePieceOf(Model, *settings.TargetSpaceId);
  if (!piece || !RoomStart)
    return;
  // The start asked, as a byte of the volume's disk, and the end of the room that the volume has
  // grown to.
  const std::uint64_t start = *RoomStart + *settings.Offset;
  const std::uint64_t end = piece->Start + piece->Size;
  if (start >= end)
    return;
  MoveToStart(settings, start, end);
}

bool DiskViewModel::MoveToStart(Context& settings, std::uint64_t start, std::uint64_t end) {
  std::uint32_t volume = *settings.TargetSpaceId;
  std::optional<ModelPiece> piece = OnePieceOf(Model, volume);
  for (std::size_t revisions = 0; piece; ++revisions) {
    const std::optional<ModelSpace> moving = Model.Layout().SpaceOfId(volume);
    if (!moving)
      return false;
    const std::optional<ModelPiece> next = HeldRoomInFront(Model, *moving, revisions).Next;
    const std::uint64_t from = next ? next->Start : piece->Start;
    if (from <= start) {
      settings.Offset = start - from;
      settings.Size = end - start;
      return true;
    }
    // The start lies in front of the free space right in front, from which an offset counts: the
    // volume moves to that free space's start first, a revision each, as any move over its room.
    if (!next || next->Size == 0 || revisions >= DiskManagement::MaxRevisionsOfAMove)
      throw Error(DiskManagement::Code::NewViewContradicted,
                  Common::Format(Msg::VolumeStartNotReached, moving->Strid(), volume, piece->Start,
                                 revisions, start));
    Context step{.Offset = 0, .TargetSpaceId = volume, .Code = PlanPartition};
    const DiskModel before = Model;
    Apply(step);
    volume = RevisedSpace(before, Model, volume, step);
    settings.TargetSpaceId = volume;
    piece = OnePieceOf(Model, volume);
  }
  return false;
}

void RunDiskRecovery(RemoteAccess& target, DiskOptionsFacade& options,
                     const OperationSettings& runSettings, JobExecutionHandler& handler) {
  // Until the task is sent, the disk manager only plans in its view; an interrupt then leaves the
  // disks as they were. The archive's reindex, which the source may need first, tells its own.
  DiskViewModel model(target, options);
  model.SetSource();
  ReadBeforeWork(Msg::DiskRecoveryPlanInterrupted, [&] {
    model.FillTarget();
    model.SetOptions();
  });

  // The run settings go with the call that the task makes, and not with the task's start.
  const Binding::RequestPtr recovery =
      model.GetModel().Request(DiskManagement::DiskManager::Perform);
  ApplyOperationSettings(*recovery, runSettings);
  RunRestoreTask(target, *recovery, handler);
}

}  // namespace CommandLine::RestoreCommand
