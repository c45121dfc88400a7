/*
 * Parses the options of a virtual machine backup, writes them into the protection settings and
 * builds the backup source. Machines named by ID, by name or by configuration are merged into one
 * list. That list is resolved as whole machines, or, when disks or volumes are chosen, as machine
 * and part pairs. Names that do not resolve are collected along the way and judged once at the
 * end.
 */
#include "enterprise/command_line/klt5/commands/backup/vm/vm_backup_options.h"

#include "core/common/format.h"
#include "enterprise/command_line/host_api/item_provider.h"
#include "enterprise/command_line/klt5/commands/backup/common/application_options.h"
#include "enterprise/command_line/klt5/commands/backup/common/specific_parameters.h"
#include "enterprise/command_line/klt5/commands/backup/common/unresolved_items.h"
#include "enterprise/command_line/machine_helpers/item_protocols.h"
#include "enterprise/command_line/utils/error_codes.h"
#include "enterprise/managers/gtob/gxt/sources/source_container.h"
#include "enterprise/migration/vm_utilities.h"
#include "messages/options.h"
#include "messages/parameters.h"

namespace CommandLine::BackupCommand {
namespace {

/// The period of a snapshot's retry delay: seconds.
constexpr std::uint32_t SecondsPeriod = 1;

// The numbers go into `CbtUsage` as they stand, so they must keep to what that setting expects.
constexpr Keyword<std::uint32_t> CbtModes[] = {{u"on", 1}, {u"off", 2}, {u"on_if_enabled", 0}};

std::uint32_t ParseCbtMode(const TextOption& option) {
  // Leaving the option out means the same as "on".
  if (!option.IsGiven())
    return 1;
  // The test is whether a keyword was found, not what its number is, so "on_if_enabled" passes
  // with its 0.
  if (const auto mode = FindKeyword(CbtModes, option.Value()))
    return *mode;
  throw Common::Error(Code::RequiresParameter,
                      Format(Msg::ValueInvalidForParameter, option.Value(), option.GetName()));
}

/// "<machine>/<part>" for every machine, and within it every part.
std::vector<std::u16string> QualifyByMachine(const std::vector<std::u16string>& machines,
                                             const std::vector<std::u16string>& parts) {
  std::vector<std::u16string> names;
  names.reserve(machines.size() * parts.size());
  // Machines "a" and "b" with parts "1" and "2" give a/1, a/2, b/1, b/2. If either list is empty,
  // so is the result.
  for (const std::u16string& machine : machines) {
    for (const std::u16string& part : parts)
      names.push_back(machine + u'/' + part);
  }
  return names;
}

}  // namespace

VMBackupOptions::VMBackupOptions(OptionSource& source) {
  Consume(source, VmIds, VmNames, VmConfigs, Source, SimultaneousBackups, CbtModeText, Raw,
          ApplicationAware, SnapshotRetry, SnapshotQuiesce, ArchiveFormat);
  // Parsed during construction so that a bad value fails before any work starts. It is also
  // reported ahead of a missing machine.
  CbtMode = ParseCbtMode(CbtModeText);
  // Any of the three will do, and so will all of them together. The code of a missing one is that
  // of exclusive options, as the services raise it.
  if (!VmIds.IsGiven() && !VmNames.IsGiven() && !VmConfigs.IsGiven()) {
    throw Common::Error(Code::ExclusiveParameters,
                        Format(Msg::AlternativesNotDefined, u"vmid, vmname, vmconfig"));
  }
}

void VMBackupOptions::ApplyToSettings(Gtob::Dto::ProtectionOptions& settings) const {
  ConfigurationManagement::BackupConfiguration& backup = settings.BackupOptions;
  // Written only when given; otherwise the number already in the settings stays.
  if (SimultaneousBackups.IsGiven())
    backup.SimultaneousBackups.SimultaneousBackupsNumber = SimultaneousBackups.Value();
  backup.IncrementalBackup.CbtUsage = CbtMode;
  Raw.CopyTo(backup.DiskBackup.SectorBySector);
  backup.ArchiveFormat = ArchiveFormat.ValueOr(ConfigurationManagement::ArchiveFormats::Automatic);

  ApplyApplicationOptions(ApplicationAware, settings);
  SetBackupType(settings, VmsBackupType);

  ConfigurationManagement::VMSnapshotConfiguration& snapshot = backup.VMBackup.Snapshot;
  // Count and delay are independent: giving one leaves the other as the settings have it. A delay
  // of 30 is stored as {1, 30}, the period first.
  if (const auto& count = SnapshotRetry.GetCount())
    snapshot.RetryConfiguration.ReattemptsCount = *count;
  if (const auto& delay = SnapshotRetry.GetDelay())
    snapshot.RetryConfiguration.ReattemptTimeFrame = {SecondsPeriod, *delay};
  SnapshotQuiesce.CopyTo(snapshot.Quiesce);
}

// Keeps the order IDs, names, configurations, and does not remove duplicates: a machine given by
// ID and again by name is listed twice.
std::vector<std::u16string> VMBackupOptions::GetMachines() const {
  std::vector<std::u16string> machines;
  for (const TextListOption* option : {&VmIds, &VmNames, &VmConfigs}) {
    const auto& values = option->ValueOr({});
    machines.insert(machines.end(), values.begin(), values.end());
  }
  return machines;
}

Gtob::Dto::ProtectionSet VMBackupOptions::CreateSource(RemoteAccess& target,
                                                       const BackupPrinter& printer) const {
  const std::vector<std::u16string> machines = GetMachines();
  const Por::SharedUnit context = MakeVmsTreeContext(target);
  Gtob::Dto::ProtectionSet source;
  const auto include = Gtob::Backup::MakeInclusionsSourceContainer(source, nullptr);
  std::vector<std::u16string> unresolved;
  // Every call shares the same inclusions and the same `unresolved` list, so results add up over
  // the calls below. A failed call throws at once, unlike a name that is merely not found.
  const auto resolve = [&](const std::vector<std::u16string>& names, std::u16string_view type) {
    target.GetItemProvider()
        .ResolvePaths(names, type, context, include, unresolved)
        .ThrowIfFailed();
  };

  const auto& disks = Source.GetDisks();
  const auto& volumes = Source.GetVolumes();
  // Disks and volumes may both be given, and then both are resolved into the one source. Whole
  // machines are taken only when neither is given, since they would otherwise widen the selection.
  if (disks)
    resolve(QualifyByMachine(machines, *disks), VmDiskProtocol);
  if (volumes)
    resolve(QualifyByMachine(machines, *volumes), VmVolumeProtocol);
  if (!disks && !volumes)
    resolve(machines, VmProtocol);
  // Passes the machines and not the qualified names, so if nothing was resolved the error lists
  // the machines without their disk or volume parts.
  CheckResolvedSource(source, machines, unresolved, printer);
  return source;
}

}  // namespace CommandLine::BackupCommand
