#include "commands/backup/vm/vm_backup_options.h"

#include <optional>
#include <tuple>

#include "base/common/format.h"
#include "base/common/one_answer.h"
#include "commands/backup/common/application_options.h"
#include "commands/backup/common/specific_parameters.h"
#include "commands/backup/common/unresolved_items.h"
#include "domains/item_tree/items/item_identity.h"
#include "domains/item_tree/sources/source_container.h"
#include "framework/host_api/item_provider.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/named_once.h"
#include "machine_lookups/item_protocols.h"
#include "messages/options.h"
#include "messages/parameters.h"
#include "messages/vm_backup_commands.h"
#include "messages/vm_lookups.h"
#include "migration/lookup_errors.h"
#include "migration/vm_lookup.h"
#include "migration/vm_utilities.h"

namespace CommandLine::BackupCommand {
namespace {

/// The period of a snapshot's retry delay: seconds.
constexpr std::uint32_t SecondsPeriod = 1;

constexpr Keyword<std::uint32_t> CbtModes[] = {{u"on", 1}, {u"off", 2}, {u"on_if_enabled", 0}};

std::uint32_t ParseCbtMode(const TextOption& option) {
  if (!option.IsGiven())
    return 1;
  if (const auto mode = FindKeyword(CbtModes, option.Value().Typed()))
    return *mode;
  throw Common::Error(Code::RequiresParameter,
                      Format(Msg::ValueInvalidForParameter, option.Shown(), option.GetName()));
}

/// The one disk or volume of the machine that `part` names, looked for below that machine alone:
/// the path starts at the machine's own id, and of what the tree gives only the items of this
/// machine count, whose local ids are its id, "@" and their own. None: nothing; several: refused.
/// Several are named as `shown`, which the line shows of the machine and the part.
std::optional<Gtob::Gxt::Item> FindPart(RemoteAccess& target, const Por::SharedUnit& context,
                                        const Gtob::Gxt::Item& machine, std::u16string_view part,
                                        const std::u16string& shown, std::u16string_view protocol,
                                        Common::MessageId kind) {
  const std::u16string& id = machine.ID.GetLocalID();
  const std::u16string prefix = id + u'@';
  std::vector<Gtob::Gxt::Item> found;
  CollectDistinctItems(
      target, id + u'/' + std::u16string(part), Common::ShownValue(shown), protocol, context,
      [&](const Gtob::Gxt::Item& item) { return item.ID.GetLocalID().starts_with(prefix); }, found);
  return Common::AtMostOne(std::move(found), shown,
                           [&](const std::u16string& asked, const auto& several) {
                             std::vector<std::u16string> ids;
                             for (const Gtob::Gxt::Item& item : several)
                               ids.push_back(item.ID.GetLocalID());
                             return AmbiguousError(kind, asked, ids);
                           });
}

/// Refuses two names that found one machine, naming both as the line shows them: the plan would
/// hold the machine twice. `machines[i]` is what `named[i]` found, if anything.
template <typename Named>
void RequireEachMachineOnce(const std::vector<Named>& named,
                            const std::vector<std::optional<Gtob::Gxt::Item>>& machines) {
  for (std::size_t later = 1; later < machines.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      if (!machines[earlier] || !machines[later] ||
          !Gtob::Gxt::IsSameItem(machines[earlier]->ID, machines[later]->ID))
        continue;
      const auto& [first, second] = std::tie(named[earlier], named[later]);
      if (first.Option == second.Option)
        ThrowNamedTwice(Msg::VmNamedTwice, first.Option, first.Naming.Shown, second.Naming.Shown);
      throw Common::Error(Code::InvalidArgument,
                          Format(Msg::VmNamedByTwo, first.Option, second.Option, first.Naming.Shown,
                                 second.Naming.Shown));
    }
  }
}

}  // namespace

VMBackupOptions::VMBackupOptions(OptionSource& source) {
  Consume(source, VmIds, VmNames, VmConfigs, Source, SimultaneousBackups, CbtModeText, Raw,
          ApplicationAware, SnapshotRetry, SnapshotQuiesce, ArchiveFormat);
  CbtMode = ParseCbtMode(CbtModeText);
  // Any of the three will do, and so will all of them together. The code of a missing one is that
  // of exclusive options, as the services raise it.
  if (!VmIds.IsGiven() && !VmNames.IsGiven() && !VmConfigs.IsGiven()) {
    throw Common::Error(Code::ExclusiveParameters,
                        Format(Msg::AlternativesNotDefined, u"vmid, vmname, vmconfig"));
  }
  // An id that is no GUID names no machine: it is refused before anything is asked.
  for (const NamedMachine& named : GetMachines())
    RequireGuidId(named.Naming);
}

void VMBackupOptions::ApplyToSettings(Gtob::Dto::ProtectionOptions& settings) const {
  ConfigurationManagement::BackupConfiguration& backup = settings.BackupOptions;
  if (SimultaneousBackups.IsGiven())
    backup.SimultaneousBackups.SimultaneousBackupsNumber = SimultaneousBackups.Value();
  backup.IncrementalBackup.CbtUsage = CbtMode;
  Raw.CopyTo(backup.DiskBackup.SectorBySector);
  backup.ArchiveFormat = ArchiveFormat.ValueOr(ConfigurationManagement::ArchiveFormats::Automatic);

  ApplyApplicationOptions(ApplicationAware, settings);
  SetBackupType(settings, VmsBackupType);

  ConfigurationManagement::VMSnapshotConfiguration& snapshot = backup.VMBackup.Snapshot;
  if (const auto& count = SnapshotRetry.GetCount())
    snapshot.RetryConfiguration.ReattemptsCount = *count;
  if (const auto& delay = SnapshotRetry.GetDelay())
    snapshot.RetryConfiguration.ReattemptTimeFrame = {SecondsPeriod, *delay};
  SnapshotQuiesce.CopyTo(snapshot.Quiesce);
}

std::vector<VMBackupOptions::NamedMachine> VMBackupOptions::GetMachines() const {
  std::vector<NamedMachine> machines;
  for (std::size_t id = 0; VmIds.IsGiven() && id < VmIds.Value().size(); ++id)
    machines.push_back(
        {{.Id = VmIds.Value()[id].Typed(), .Shown = VmIds.ShownAt(id).GetText()}, VmIds.GetName()});
  for (std::size_t name = 0; VmNames.IsGiven() && name < VmNames.Value().size(); ++name)
    machines.push_back(
        {{.Name = VmNames.Value()[name].Typed(), .Shown = VmNames.ShownAt(name).GetText()},
         VmNames.GetName()});
  for (std::size_t config = 0; VmConfigs.IsGiven() && config < VmConfigs.Value().size(); ++config)
    machines.push_back({{.Config = VmConfigs.Value()[config].Typed(),
                         .Shown = VmConfigs.ShownAt(config).GetText()},
                        VmConfigs.GetName()});
  return machines;
}

Gtob::Dto::ProtectionSet VMBackupOptions::CreateSource(RemoteAccess& target,
                                                       const BackupPrinter& printer) const {
  const Por::SharedUnit context = MakeVmsTreeContext(target);
  // Each machine is looked up once, and every part of it is looked for below the machine found.
  const std::vector<NamedMachine> named = GetMachines();
  std::vector<std::u16string> shownMachines;
  std::vector<std::optional<Gtob::Gxt::Item>> machines;
  for (const auto& [naming, option] : named) {
    shownMachines.push_back(naming.Shown);
    std::vector<Gtob::Gxt::Item> found = FindVmItems(target, naming);
    if (found.empty())
      machines.emplace_back();
    else
      machines.emplace_back(TheOneVm(std::move(found), naming, Common::Error()));
  }
  RequireEachMachineOnce(named, machines);

  Gtob::Dto::ProtectionSet source;
  const auto include = Gtob::Backup::MakeInclusionsSourceContainer(source, nullptr);
  std::vector<std::u16string> unresolved;
  const auto includeParts = [&](const std::vector<Common::TypedText>& parts, auto show,
                                std::u16string_view protocol, Common::MessageId kind) {
    for (std::size_t each = 0; each < machines.size(); ++each) {
      for (std::size_t index = 0; index < parts.size(); ++index) {
        const std::u16string& part = parts[index].Typed();
        const std::u16string shown = shownMachines[each] + u'/' + show(index).GetText();
        std::optional<Gtob::Gxt::Item> found;
        if (machines[each])
          found = FindPart(target, context, *machines[each], part, shown, protocol, kind);
        if (found)
          include(std::move(*found));
        else
          unresolved.push_back(shown);
      }
    }
  };

  const auto& disks = Source.GetDisks();
  const auto& volumes = Source.GetVolumes();
  if (disks)
    includeParts(
        *disks, [&](std::size_t disk) { return Source.ShowDisk(disk); }, VmDiskProtocol,
        Msg::DiskWord);
  if (volumes)
    includeParts(
        *volumes, [&](std::size_t volume) { return Source.ShowVolume(volume); }, VmVolumeProtocol,
        Msg::VolumeWord);
  if (!disks && !volumes) {
    for (std::size_t each = 0; each < machines.size(); ++each) {
      if (machines[each])
        include(Gtob::Gxt::Item(*machines[each]));
      else
        unresolved.push_back(shownMachines[each]);
    }
  }
  CheckResolvedSource(source, shownMachines, unresolved, printer);
  return source;
}

}  // namespace CommandLine::BackupCommand
