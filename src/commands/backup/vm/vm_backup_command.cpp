#include <algorithm>
#include <set>

#include "base/common/guid.h"
#include "commands/backup/common/common_backup_command.h"
#include "commands/backup/common/options_extension.h"
#include "commands/backup/executors.h"
#include "commands/backup/vm/vm_backup_options.h"
#include "framework/addons_common/executor_of.h"
#include "messages/vm_backup_commands.h"
#include "migration/instance_browser.h"
#include "migration/instance_parameters.h"

namespace CommandLine {
namespace {

using namespace BackupCommand;

constexpr std::u16string_view HyperVPlatform = u"mshyperv";

bool IsHyperVVirtualMachine(const Instance& instance) {
  return instance.Type == InstanceType::VirtualMachine &&
         GetInstanceAttribute(instance, InstanceParameter::Platform) == HyperVPlatform;
}

/// The machine that an item stands for: the id before the first "@" of its local id, which names
/// a disk or a volume after it. Another text is the null GUID.
Common::Guid GetInstanceId(const Gtob::Gxt::ItemKey& key) {
  const std::u16string_view id = key.GetLocalID();
  return Common::GuidFromString(id.substr(0, id.find(u'@'))).value_or(Common::Guid{});
}

/// Whether the machines of the source are all of Hyper-V, whose backups are of every sector. When
/// the service knows none of them, nothing says otherwise.
bool BacksUpOnlyHyperV(RemoteAccess& target, const Gtob::Dto::ProtectionSet& source) {
  std::list<Common::Guid> ids;
  for (const auto& inclusion : source.Inclusions)
    ids.push_back(GetInstanceId(inclusion.Key));
  std::list<Instance> machines;
  CreateInstanceBrowser(target)->GetInstancesByID(ids, machines);
  return std::ranges::all_of(machines, IsHyperVVirtualMachine);
}

class VMBackupCommand final : public CommandWith<VMBackupOptions, CommonBackupCommand> {
public:
  explicit VMBackupCommand(ExecutionContext& context) : CommandWith(context), Extension(context) {}

private:
  void CompletePlan(RemoteAccess& target, Gtob::Dto::ProtectionPlan& plan) const override {
    Options.ApplyToSettings(plan.Options);
    plan.Target = Options.CreateSource(target, Printer);
    Extension.ApplyTo(plan);
    // "--raw=off" cannot undo this.
    if (BacksUpOnlyHyperV(target, plan.Target))
      plan.Options.BackupOptions.DiskBackup.SectorBySector = true;
  }

  /// Each machine makes a backup of its own, whichever of its disks and volumes it includes.
  std::size_t CountBackedUp(const Gtob::Dto::ProtectionPlan& plan) const override {
    std::set<Common::Guid> machines;
    for (const auto& inclusion : plan.Target.Inclusions)
      machines.insert(GetInstanceId(inclusion.Key));
    return std::max<std::size_t>(machines.size(), 1);
  }

  const UncheckedOptionsExtension Extension;
};

}  // namespace

constexpr ExecutorEntry VMBackupExecutor = ExecutorOf<VMBackupCommand, [] {
  return ExecutorInfo{.Name = "VMBackupExecutor",
                      .Words = {"backup", "vm"},
                      .Description = Msg::VMBackupDescription,
                      .Parameters = Msg::VMBackupParameters,
                      .Unlisted =
                          "arc_type dedupe_at_source force_native_vss "
                          "self_extract tape_continue_empty tape_eject_full",
                      .Further =
                          "disk exclude_mask exclude_names include vmconfig vmid vmname "
                          "volume"};
}>();

}  // namespace CommandLine
