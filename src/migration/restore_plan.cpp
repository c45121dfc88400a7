#include "migration/restore_plan.h"

#include "base/common/format.h"
#include "domains/disk_new_view/described_view.h"
#include "interfaces/disk.h"
#include "machine_lookups/disk_manager_utils.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "machine_lookups/protection_configuration.h"
#include "messages/migration_restore.h"
#include "migration/inventory.h"
#include "migration/request_preparation.h"
#include "migration/restore_error_codes.h"
#include "migration/vm_configuration_builder.h"

namespace MigrationManagement {

using DiskManagement::ComputerIdentifier;
using DiskManagement::Context;
using DiskManagement::DiskModel;
using DiskManagement::Side;

namespace {

constexpr std::uint32_t SourceContextCode = 3;
constexpr std::uint32_t MiBShift = 20;

DiskModel RequireSource(DiskModel model) {
  CommandLine::RequireSource(model);
  return model;
}

/// The machine to recover into, when it is named by its configuration: its disks are found where
/// the configuration is.
ComputerIdentifier MakeTargetIdentifier(const VmRestoreOptions& options,
                                        const VMConfiguration& configuration) {
  if (!GetVmConfigPath(options))
    return {};
  return {.SliceUri = configuration.TargetUri,
          .LoginCredentials = GetVmStorageCredentials(options).value_or(AccessManagement::Logon{})};
}

/// Has the view read its source from the backup.
void SetSource(DiskModel& model, const SourceOptions& source, RemoteAccess& target) {
  const ComputerIdentifier identifier = MakeSourceIdentifier(source);
  auto sourced = model.Change(DiskManagement::SourceSetting{identifier});
  RunRequest(DiskManagement::DiskManager::MakeSetSourceRequest(sourced, identifier), target);
  model = sourced.Hold();
}

void SetRecoverySettings(const MigrationRestorePlan& plan, DiskModel& model, RemoteAccess& target) {
  DiskManagement::RestoreBackupOptions settings;
  const CommonRestoreOptions& common = plan.CommonOptions;
  if (common.HasUseRegistryDefaults() && common.GetUseRegistryDefaults())
    CommandLine::ApplyDefaultDiskRestoreOptions(
        CommandLine::GetProtectionConfiguration(target).Restore, settings);
  FillRestoreBackupOptions(common, settings);
  auto set = model.Change(DiskManagement::RecoverySetting{settings});
  RunRequest(DiskManagement::DiskManager::MakeSetRestoreBackupOptionsRequest(set, settings),
             target);
  model = set.Hold();
}

void ApplyDrivers(const MigrationRestorePlan& plan, DiskModel& model, RemoteAccess& target) {
  DiskManagement::ApplyDriversOptions drivers;
  if (!FillDriverStorages(plan.DiskOptions, drivers.DriversStorages))
    return;
  auto applied = model.Change(DiskManagement::Setting::Drivers);
  RunRequest(DiskManagement::DiskManager::MakeApplyDriversRequest(applied, {}, drivers), target);
  model = applied.Hold();
}

/// Copies whole disks onto those named, pairing them in order, and then their MBRs if asked.
/// A target list shorter than the source list is refused before anything is copied.
bool CopyDisks(MigrationRestorePlan& plan, DiskModel& model, RemoteAccess& target) {
  DiskManagement::CopyDiskOptions copy{.NTSignatureMode =
                                           DiskManagement::NtSignatureMode::NT_SIGNATURE_NEW};
  const bool rollback = ResolveIncrementalRollback(plan.DiskOptions, target);
  copy.UseIncrementalRollback = rollback;
  std::vector<std::uint32_t> sources;
  std::vector<std::uint32_t> targets;
  GetSourceDiskIDs(plan.DiskOptions, model, sources);
  GetTargetDiskIDs(plan.DiskOptions, model, targets);
  if (targets.size() < sources.size())
    throw Common::Error(Code::DiskNotFound, Msg::DiskIdNotFound);

  const auto copyAll = [&] {
    for (std::size_t i = 0; i < sources.size(); ++i) {
      auto copied = model.Change(DiskManagement::DiskCopy::Sent(sources[i], targets[i], copy));
      RunRequest(
          DiskManagement::DiskManager::MakeCopyDiskRequest(copied, sources[i], targets[i], copy),
          target);
      model = copied.Hold();
    }
  };
  copyAll();
  if (IsPreserveMBR(plan.DiskOptions)) {
    copy.MBROnly = true;
    copyAll();
  }
  return rollback;
}

/// Makes each source volume in its target space, then converts its file system as asked.
void MapVolumes(MigrationRestorePlan& plan, DiskModel& model, Context& context,
                RemoteAccess& target) {
  std::vector<VolumePair> pairs;
  GetVolumePairs(plan.DiskOptions, model, pairs);
  // The pairs name the spaces of this model, which the changes below replace.
  const DiskModel planned = model;
  for (const auto& [source, into] : pairs) {
    // The result is the answer's alone: one left from the pair before would be sent as asked.
    context.ResultPartitionId.reset();
    context.SourceSpaceId = source;
    context.TargetSpaceId =
        CommandLine::GetPlannedSpaceNow(model.Layout(), planned.Layout(), into).Id();
    ApplyContext(model, context, target);
    ReviseOptions(target, model, plan.DiskOptions, context.ResultPartitionId.value_or(0));
  }
}

/// Whether the migration service will make the machine: one named by a configuration that no
/// machine has.
bool MakesMachine(VmTargetOptions& options, RemoteAccess& target) {
  return GetVmConfigPath(options.GetOptions()) && !options.GetTargetVm(target).Machine;
}

/// Opens the target machine's disks with the backup as source and maps the backup onto them: the
/// model of the view planned.
DiskModel MapOntoTarget(MigrationRestorePlan& plan, const SourceOptions& source, Context& context,
                        VMRestoreParameters& parameters, RemoteAccess& target);

Common::Error PrepareJob(const MigrationRestorePlan& plan, Binding::RequestPtr request,
                         RemoteAccess& target, std::unique_ptr<Binding::Job>& job) {
  CommandLine::OperationSettings settings;
  FillJobSettings(plan.CommonOptions, settings);
  CommandLine::ApplyOperationSettings(*request, settings);
  return PrepareRequestJob(std::move(request), target, job);
}

}  // namespace

MigrationRestorePlan MakeRestoreContext(VmRestoreOptions vmOptions, std::u16string shownMachine,
                                        DiskRestoreOptions diskOptions,
                                        CommonRestoreOptions commonOptions) {
  return {VmTargetOptions(std::move(vmOptions), std::move(shownMachine)),
          DiskRestoreOptionsWrapper(std::move(diskOptions)), std::move(commonOptions)};
}

ComputerIdentifier MakeSourceIdentifier(const SourceOptions& source) {
  return {.SliceUri = source.GetSliceUri(),
          .Password = source.GetArchivePassword(),
          .LoginCredentials = source.GetLocation().GetCredentials()};
}

DiskModel OpenSourceView(const SourceOptions& source, Context& context, RemoteAccess& target) {
  DiskModel model = GetTargetView(target, {});
  SetSource(model, source, target);
  ApplyContext(model, context, target);
  return model;
}

DiskModel GetTargetView(RemoteAccess& target, const ComputerIdentifier& machine) {
  DiskManagement::DescribedView described;
  RunRequest(described.Request(machine), target);
  return described.Hold();
}

VMConfiguration BuildVmConfiguration(const DiskManagement::ModelMachine& source,
                                     std::uint16_t vmType, const Version& host, VMInfo& backup) {
  const VMHardwareLimits defaults{.Type = vmType, .Host = host};
  if (backup.ProcessorsCount == 0)
    backup.ProcessorsCount = GetDefaultProcessors(defaults);
  if (backup.MemorySize == 0)
    backup.MemorySize = GetDefaultMemory(defaults) << MiBShift;
  VMConfigurationBuilder builder(source);
  builder.SetVMInfo(backup);
  return builder.Build(vmType, host);
}

ConvertArchiveParameters BuildConvertArchiveParameters(MigrationRestorePlan& plan,
                                                       RemoteAccess& target) {
  const SourceOptions source = GetSourceOptions(plan.CommonOptions);
  Context context{.Code = SourceContextCode};
  const DiskModel model = RequireSource(OpenSourceView(source, context, target));

  ConvertArchiveParameters parameters;
  VMInfo backup = GetVmInfoFromBackup(target, source);
  const VmRestoreOptions& options = plan.VmOptions.GetOptions();
  const std::uint16_t vmType = DetermineTargetVmType(options, target, backup);
  const Version host = GetTargetHostVersion(options, vmType, target);
  parameters.VM = BuildVmConfiguration(model.Layout(Side::Source), vmType, host, backup);
  FillVmConfiguration(plan.VmOptions, parameters.VM, target);
  parameters.SourceArchive = MakeSourceIdentifier(source);
  return parameters;
}

Common::Error PrepareVmRestoreJob(const MigrationRestorePlan& plan, VmRecovery& recovery,
                                  RemoteAccess& target, std::unique_ptr<Binding::Job>& job) {
  return PrepareJob(plan, recovery.Planned.value().Restore(recovery.Parameters), target, job);
}

Common::Error PrepareConvertArchiveJob(const MigrationRestorePlan& plan,
                                       const ConvertArchiveParameters& parameters,
                                       RemoteAccess& target, std::unique_ptr<Binding::Job>& job) {
  return PrepareJob(plan, MigrationManager::MakeConvertArchiveRequest(parameters), target, job);
}

void CreatePlaceholderVm(VmTargetOptions& options, VMConfiguration& configuration,
                         RemoteAccess& target) {
  if (!GetVmConfigPath(options.GetOptions()))
    return;
  // The machine that the options named by its id needs none; one named by its configuration is
  // made, or found, by the migration service, whose answer names it.
  const TargetVm& found = options.GetTargetVm(target);
  if (!found.NewVm && found.Machine && !found.FromConfiguration)
    return;
  RunRequest(MigrationManager::MakeCreateDummyVMRequest(configuration), target);
}

VmRecovery BuildVmRestoreParameters(MigrationRestorePlan& plan, RemoteAccess& target) {
  const SourceOptions source = GetSourceOptions(plan.CommonOptions);
  Context context{.Code = SourceContextCode};
  VmRecovery recovery;
  VMRestoreParameters& parameters = recovery.Parameters;
  bool made = false;
  {
    const DiskModel model = RequireSource(OpenSourceView(source, context, target));
    plan.DiskOptions.SectorSize = GetSectorSize(model, Side::Source);
    FillRestoreContext(plan.DiskOptions, context);

    VMInfo backup = GetVmInfoFromBackup(target, source);
    const VmRestoreOptions& options = plan.VmOptions.GetOptions();
    const std::uint16_t vmType = DetermineTargetVmType(options, target, backup);
    const Version host = GetTargetHostVersion(options, vmType, target);
    parameters.VM = BuildVmConfiguration(model.Layout(Side::Source), vmType, host, backup);
    ApplyVMDisks(plan.DiskOptions, parameters.VM.Disks);
    FillVmRestoreParameters(plan.VmOptions, parameters, target);
    // The machine may be made next: what can be refused is refused first, the targets against
    // the disks that its configuration gives it.
    CheckSourcesAndTargetNames(plan.DiskOptions, model);
    made = MakesMachine(plan.VmOptions, target);
    if (made) {
      CheckTargets(plan.DiskOptions, model.WithTarget(PlanNewMachineDisks(parameters.VM.Disks)));
    }
    CreatePlaceholderVm(plan.VmOptions, parameters.VM, target);
  }
  try {
    recovery.Planned.emplace(MapOntoTarget(plan, source, context, parameters, target));
  } catch (const Common::Error& refusal) {
    if (!made)
      throw;
    // Nothing here removes a machine: the user is told of the one that is left.
    throw Common::Error(refusal.GetCode(),
                        Format(Msg::MachineLeftAfterRefusal, parameters.VM.TargetUri))
        .SetNested(refusal);
  }
  return recovery;
}

namespace {

DiskModel MapOntoTarget(MigrationRestorePlan& plan, const SourceOptions& source, Context& context,
                        VMRestoreParameters& parameters, RemoteAccess& target) {
  // Into an existing machine, a Restore that names none would go wherever the service chose.
  RequireTargetUri(plan.VmOptions, parameters);
  DiskModel model =
      GetTargetView(target, MakeTargetIdentifier(plan.VmOptions.GetOptions(), parameters.VM));
  SetSource(model, source, target);
  ApplyContext(model, context, target);
  SetRecoverySettings(plan, model, target);
  ApplyDrivers(plan, model, target);
  RequireSource(model);
  const std::list<DiskManagement::Object> sources = GetSourceObjects(plan.DiskOptions, model);
  auto selected = model.Change(DiskManagement::Setting::Selection);
  RunRequest(DiskManagement::DiskManager::MakeSetSourceSelectionRequest(selected, sources), target);
  model = RequireSource(selected.Hold());

  const bool volumes = IsVolumeMode(plan.DiskOptions, model);
  if (!HasTargets(plan.DiskOptions)) {
    if (volumes) {
      MapVolumesAutomatically(model, sources, plan.DiskOptions, target);
    } else {
      MapDisksAutomatically(model, sources, plan.DiskOptions, target);
      if (ResolveIncrementalRollback(plan.DiskOptions, target))
        parameters.Flags |= RestoreFlags::IncrementalRollback;
    }
  } else if (!volumes) {
    if (CopyDisks(plan, model, target))
      parameters.Flags |= RestoreFlags::IncrementalRollback;
  } else {
    MapVolumes(plan, model, context, target);
  }
  // The view itself goes with the request of the recovery, which the model makes.
  return model;
}

}  // namespace

}  // namespace MigrationManagement
