#include "migration/disk_mapping.h"

#include "domains/disk_new_view/disk_model.h"
#include "interfaces/disk.h"
#include "machine_lookups/disk_manager_utils.h"
#include "machine_lookups/mapping_results.h"
#include "messages/migration_restore.h"
#include "migration/request_preparation.h"
#include "migration/restore_error_codes.h"
#include "requests/binding/error_codes.h"

namespace MigrationManagement {

using Common::Error;
using namespace DiskManagement::DiskManager;

namespace {

constexpr std::u16string_view Ext3 = u"FS_EXT3FS";
constexpr std::u16string_view Fat32 = u"FS_FAT32";
constexpr std::uint32_t ReviseCode = 2;

void SetFileSystemIfPossible(const std::set<std::u16string>& possible, std::u16string_view type,
                             DiskManagement::Context& context) {
  if (possible.contains(std::u16string(type)))
    context.FileSystemType = std::u16string(type);
}

/// Runs a mapping. The request holds its checkpoints to the sources sent, one in the place of each:
/// a mapping of another number of them than were sent is no mapping of those sent.
void RunAutomap(Binding::RequestPtr request, RemoteAccess& target, Common::ErrorCode code,
                Common::MessageId text) {
  try {
    RunRequest(std::move(request), target);
  } catch (const Error& failure) {
    if (failure.GetCode() != Binding::Code::AnswerOfOtherCount)
      throw;
    throw Error(code, text).SetNested(failure);
  }
}

/// A mapping that leaves a source without its result maps less than it was given, and fails as
/// such a mapping does.
template <typename Require>
void RequireMapped(Require&& require, Common::ErrorCode code, Common::MessageId text) {
  try {
    std::forward<Require>(require)();
  } catch (const Error& refusal) {
    throw Error(code, text).SetNested(refusal);
  }
}

}  // namespace

void MapDisksAutomatically(DiskManagement::DiskModel& model,
                           const std::list<DiskManagement::Object>& sources,
                           const DiskRestoreOptionsWrapper& options, RemoteAccess& target) {
  const DiskManagement::DisksAutomapOptions settings{
      .OriginalMappingOnly = false,
      .SignatureMode = DiskManagement::NtSignatureMode::NT_SIGNATURE_AUTO,
      .UseIncrementalRollback = ResolveIncrementalRollback(options, target),
      .TargetBootMode = 0,
      .KeepOriginalPartitionSizes = false};
  std::vector<DiskManagement::Checkpoint> checkpoints;
  auto mapped = model.Change(DiskManagement::DiskAutomapping{sources, checkpoints});
  RunAutomap(MakeAutomapDisksRequest(mapped, sources, settings, checkpoints), target,
             Code::DisksNotMapped, Msg::DisksNotMapped);
  // A mapping of fewer disks than the backup has is refused as such, before its held view is taken.
  if (checkpoints.size() < model.Layout(DiskManagement::Side::Source).Disks().size())
    throw Error(Code::DisksNotMapped, Msg::DisksNotMapped);
  model = mapped.Hold();
  CommandLine::RequireSource(model);
  RequireMapped([&] { CommandLine::RequireEachDiskMapped(sources, checkpoints); },
                Code::DisksNotMapped, Msg::DisksNotMapped);
}

void MapVolumesAutomatically(DiskManagement::DiskModel& model,
                             const std::list<DiskManagement::Object>& sources,
                             const DiskRestoreOptionsWrapper& options, RemoteAccess& target) {
  DiskManagement::VolumesAutomapOptions settings{.AllowMapToExistingVolumes = false,
                                                 .OriginalMappingOnly = false,
                                                 .TargetBootMode = 0,
                                                 .UseIncrementalRollback = false};
  FillMinimalSize(options, settings.MinimalSize);
  std::vector<DiskManagement::Checkpoint> volumes;
  std::vector<DiskManagement::Checkpoint> mbrs;
  auto mapped = model.Change(DiskManagement::VolumeAutomapping{sources, settings, volumes, mbrs});
  RunAutomap(MakeAutomapVolumesRequest(mapped, sources, settings, volumes, mbrs), target,
             Code::VolumesNotMapped, Msg::VolumesNotMapped);
  model = mapped.Hold();
  RequireMapped([&] { CommandLine::RequireEachVolumeMapped(sources, volumes); },
                Code::VolumesNotMapped, Msg::VolumesNotMapped);
}

void ReviseOptions(RemoteAccess& target, DiskManagement::DiskModel& model,
                   const DiskRestoreOptionsWrapper& options, std::uint32_t targetSpaceId) {
  const bool toExt3 = IsExt2To3(options);
  const bool toFat32 = IsFAT16To32(options);
  if (!toExt3 && !toFat32)
    return;
  DiskManagement::Context context{.TargetSpaceId = targetSpaceId, .Code = ReviseCode};
  DiskManagement::Analysis analysis{.PossibleFilesystemTypes = std::set<std::u16string>()};
  RunRequest(model.Request(Analyse, context, analysis), target);
  const std::set<std::u16string> possible =
      analysis.PossibleFilesystemTypes.value_or(std::set<std::u16string>());
  if (toExt3)
    SetFileSystemIfPossible(possible, Ext3, context);
  // Set last, so that it wins when both are possible.
  if (toFat32)
    SetFileSystemIfPossible(possible, Fat32, context);
  ApplyContext(model, context, target);
}

void ApplyContext(DiskManagement::DiskModel& model, DiskManagement::Context& context,
                  RemoteAccess& target) {
  const DiskManagement::Context asked = context;
  auto applied = model.Change(DiskManagement::PartitionPlan{asked, context});
  RunRequest(MakeApplyRequest(applied, context), target);
  model = applied.Hold();
}

}  // namespace MigrationManagement
