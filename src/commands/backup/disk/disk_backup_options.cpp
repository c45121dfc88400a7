/*
 * Turns the options of "backup disk" into the two things a plan needs: its settings and its
 * source. The constructor reads the options and checks their combinations, so the later methods
 * can take them as consistent. Without disks and volumes the whole machine is taken, and the same
 * rule text then goes into both the settings and the source; otherwise the names are resolved
 * against the machine. Settings are built without asking the machine, while each source is built
 * by asking it.
 */
#include "commands/backup/disk/disk_backup_options.h"

#include <vector>

#include "base/common/format.h"
#include "base/common/one_answer.h"
#include "commands/backup/common/application_options.h"
#include "commands/backup/disk/disk_backup_source.h"
#include "data/por/constraints.h"
#include "framework/report_reading/report_reading.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/parameter_errors.h"
#include "framework/utils/string_utils.h"
#include "messages/backup_commands.h"
#include "messages/parameters.h"
#include "remoting/dml/view_spec.h"
#include "types/machine.h"
#include "types/protection_parameters.h"

namespace CommandLine::BackupCommand {
namespace {

constexpr std::u16string_view FixedDisksRule = u"[Fixed Disks]";
constexpr std::u16string_view FixedVolumesRule = u"[Fixed Volumes]";
constexpr std::uint32_t GenericRulesType = 1;
constexpr std::u16string_view DiskBackupType = u"gct::disks";
constexpr std::string_view MachineRootType = "mms::root";
constexpr std::u16string_view MachineReportType = u"MachineManagement::ThisMachine";

// The rule is wrapped in an array of one, with its type beside it, as the options of a single
// inclusion.
Por::Unit MakeGenericRules(std::u16string_view rule) {
  Por::Unit rules = Por::Composite();
  rules.Set(".GenericRules.Rules", Por::Array{Por::Unit(rule)});
  rules.Set(".GenericRules.RulesType", GenericRulesType);
  return rules;
}

}  // namespace

DiskBackupOptions::DiskBackupOptions(OptionSource& source) {
  Consume(source, Fast, Raw, OssNumbers, Express, IncludeHsz, Source, MultiVolumeSnapshot,
          ArchiveFormat, ApplicationAware, HszBehavior, Forensic, RunningProcessesSnapshot);
  Validate();
}

void DiskBackupOptions::Validate() const {
  // Any given value of application_aware conflicts with an enabled raw, since only its presence is
  // tested.
  if (Raw.IsEnabled() && ApplicationAware.IsGiven()) {
    throw Common::Error(Code::InvalidArgument,
                        Format(Msg::ParametersExclusive, u"application_aware", u"raw"));
  }
  // Presence counts here as well: running_processes_snapshot needs forensic even when its value is
  // false.
  if (RunningProcessesSnapshot.IsGiven() && !Forensic.IsGiven())
    throw MakeMissingParameterError(Forensic.GetName());
}

std::u16string DiskBackupOptions::GetWholeMachineRule() const {
  // Forensic moves the whole-machine backup from volumes to disks: "[Fixed Disks]" with it,
  // "[Fixed Volumes]" without.
  return std::u16string(Forensic.IsGiven() ? FixedDisksRule : FixedVolumesRule);
}

void DiskBackupOptions::ApplyToSettings(Gtob::Dto::ProtectionOptions& settings) const {
  ConfigurationManagement::BackupConfiguration& backup = settings.BackupOptions;
  Fast.CopyTo(backup.IncrementalBackup.FastBackup);
  Raw.CopyTo(backup.DiskBackup.SectorBySector);
  // Changed block tracking is "use" unless the express backup is turned off.
  if (Express.IsGiven())
    backup.IncrementalBackup.CbtUsage = Express.Value() ? 1 : 2;
  MultiVolumeSnapshot.CopyTo(backup.Volumes.UseMultiVolumeSnapshot);
  ArchiveFormat.CopyTo(backup.ArchiveFormat);
  // The forensic settings are replaced as a whole, so a process snapshot that was not asked for is
  // written as false. Without the option, what the settings held stays.
  if (Forensic.IsGiven()) {
    backup.DiskBackup.ForensicData = ConfigurationManagement::ForensicConfiguration{
        .DumpType = Forensic.Value(),
        .AddRunningProcessesSnapshot = RunningProcessesSnapshot.ValueOr(false)};
  }

  // What is there already stays, unless this overrides it.
  Gtob::Dto::SpecificProtectionParameters parameters =
      settings.SpecificParameters
          ? Gtob::Dto::SpecificProtectionParameters(Por::Unit(*settings.SpecificParameters))
          : Gtob::Dto::SpecificProtectionParameters();
  parameters.SetBackupType(std::u16string(DiskBackupType));
  // The option says include and the field says exclude, hence the negation: an enabled include_hsz
  // gives ExcludeHSZ = false. Existing disk-level options are the starting point, so their other
  // fields survive, and without the option none are written.
  if (IncludeHsz.IsGiven()) {
    Gtob::Dto::DiskBackupOptions disk = parameters.HasDiskLevelOptions()
                                            ? parameters.GetDiskLevelOptions()
                                            : Gtob::Dto::DiskBackupOptions{};
    disk.ExcludeHSZ = !IncludeHsz.Value();
    parameters.SetDiskLevelOptions(disk);
  }
  // The same test as in CreateSource, and the two must stay alike: a whole-machine source goes
  // with whole-machine rules here, while named disks or volumes leave the inclusion rules as they
  // were.
  if (!Source.GetDisks() && !Source.GetVolumes()) {
    parameters.SetInclusionRules(
        {.RulesType = GenericRulesType, .Rules = {GetWholeMachineRule()}, .NamedRules = {}});
  }
  // Until this line the changes live only in the local parameters, and the settings still hold the
  // old unit.
  settings.SpecificParameters = Por::Share(parameters.CloneUnit());

  // Runs after the store above, which would otherwise overwrite anything this call put into the
  // specific parameters.
  ApplyApplicationOptions(ApplicationAware, settings);
}

Gtob::Dto::ProtectionSet DiskBackupOptions::CreateWholeMachineSource(RemoteAccess& target) const {
  Gtob::Dto::ProtectionSet source;
  source.Inclusions.push_back({.Key = Gtob::Gxt::ItemKey(GetMachineId(target), MachineRootType),
                               .Options = Por::Share(MakeGenericRules(GetWholeMachineRule()))});
  return source;
}

Gtob::Dto::ProtectionSet DiskBackupOptions::CreateSource(RemoteAccess& target) const {
  if (!Source.GetDisks() && !Source.GetVolumes())
    return CreateWholeMachineSource(target);
  return CreateSelectedDisksSource(target, {.Disks = Source.TypedDisks(),
                                            .Volumes = Source.TypedVolumes(),
                                            .OssNumbers = OssNumbers.IsEnabled()});
}

std::u16string GetMachineId(RemoteAccess& target) {
  // A machine whose report has no row, or no identifier, is the null one. The machine is one:
  // a report of two rows, even of one id, tells of no machine that can be believed.
  std::vector<Common::Guid> ids;
  const auto read = [&ids](const Por::Unit& row) {
    // A row without an ID still adds an entry, the null Guid, so it counts as a row: beside one
    // good row it makes two, and the answer is refused.
    ids.push_back(MachineManagement::ThisMachineRowView(row).ID().value_or(Common::Guid{}));
  };
  ReadEveryRow(target, Dml::MakeViewSpec(Por::MakePattern(MachineReportType)), read);
  const auto several = [](std::nullptr_t, const std::vector<Common::Guid>& found) {
    std::vector<std::u16string> listed;
    for (const Common::Guid& each : found)
      listed.push_back(Common::GuidToText(each));
    return Common::Error(Code::AnswerContradicted,
                         Common::Format(Msg::ThisMachineGivenTwice, Utils::Join(listed)));
  };
  // No entry gives the null Guid, one gives itself, and more throw the error that lists them all.
  return Common::GuidToText(
      Common::AtMostOne(std::move(ids), nullptr, several).value_or(Common::Guid{}));
}

}  // namespace CommandLine::BackupCommand
