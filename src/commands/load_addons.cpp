// The entry of the command set's library.

#include "base/logging/bind.h"
#include "command_shared/parsers/klt5_command_syntax_addon.h"
#include "command_shared/parsers/klt5_options_parser_factory.h"
#include "commands/access/executors.h"
#include "commands/activities/executors.h"
#include "commands/archive/executors.h"
#include "commands/backup/executors.h"
#include "commands/catalog/executors.h"
#include "commands/content/executors.h"
#include "commands/hsrm/executors.h"
#include "commands/hsz/executors.h"
#include "commands/list_disks/executors.h"
#include "commands/machines/executors.h"
#include "commands/mounts/executors.h"
#include "commands/nodes/executors.h"
#include "commands/plans/executors.h"
#include "commands/restore/executors.h"
#include "commands/shell/executors.h"
#include "commands/system/executors.h"
#include "commands/tapes/executors.h"
#include "commands/tasks/executors.h"
#include "commands/vaults/executors.h"
#include "commands/vms/executors.h"
#include "framework/addons/addon.h"
#include "framework/addons_common/klt5_common_executor.h"

namespace CommandLine {
namespace {

/// The help lists the commands in this order.
constexpr const ExecutorEntry* Executors[] = {
    // clang-format off
    &AddStorageNodeExecutor,
    &AddMachineExecutor,
    &AttachVaultExecutor,
    &CatalogArchiveExecutor,
    &CatalogBackupExecutor,
    &CatalogVaultExecutor,
    &CatalogDeleteVaultExecutor,
    &CatalogDeleteArchiveExecutor,
    &ChangeTapePoolExecutor,
    &CloneDiskExecutor,
    &ChangeArchivePasswordExecutor,
    &CompactVaultExecutor,
    &CreateMachineGroupExecutor,
    &CreateTapePoolExecutor,
    &CreateVaultExecutor,
    &ConsolidateExecutor,
    &ConvertFullExecutor,
    &ConsoleExecutor,
    &DeleteArchiveExecutor,
    &DeleteBackupExecutor,
    &DeletePlanExecutor,
    &DeleteTapeExecutor,
    &DeleteTapePoolExecutor,
    &DeleteRhevVMExecutor,
    &DeleteTaskExecutor,
    &DeleteVaultExecutor,
    &DeleteVmExecutor,
    &DetectTapeLibraryExecutor,
    &DisablePlanExecutor,
    &DiskBackupExecutor,
    &DiskRestoreExecutor,
    &DeployVMAgentExecutor,
    &EditTapeExecutor,
    &EditTapePoolExecutor,
    &EjectTapeExecutor,
    &EnablePlanExecutor,
    &EsxiConfigBackupExecutor,
    &ExportArchiveExecutor,
    &ExportBackupExecutor,
    &ExportPlanExecutor,
    &FailoverVMExecutor,
    &FallbackVMExecutor,
    &FileBackupExecutor,
    &FileRestoreExecutor,
    &GetLogExecutor,
    &FindNodeExecutor,
    &GetNodeBackupsExecutor,
    &GetNodeChildrenExecutor,
    &HelpExecutor,
    &ImportPlanExecutor,
    &ImportRhevVMExecutor,
    &InventoryTapeExecutor,
    &ListActivitiesExecutor,
    &ListArchivesExecutor,
    &ListBackupsExecutor,
    &ListContentExecutor,
    &ListDisksExecutor,
    &ListMachineGroupsExecutor,
    &ListPlansExecutor,
    &ListReplicasExecutor,
    &ListMountsExecutor,
    &ListTapeDrivesExecutor,
    &ListTapeLibrariesExecutor,
    &ListTapePoolsExecutor,
    &ListTapeSlotsExecutor,
    &ListTapesExecutor,
    &ListTasksExecutor,
    &ListVaultsExecutor,
    &ListVmServersExecutor,
    &ListVmsExecutor,
    &ListRhevVMExecutor,
    &LvmRestoreExecutor,
    &MbrRestoreExecutor,
    &MoveTapeExecutor,
    &MountExecutor,
    &MountVmExecutor,
    &ReindexVaultExecutor,
    &RepackExecutor,
    &ReplicateBackupExecutor,
    &ReplicateVMExecutor,
    &RescanTapeExecutor,
    &EntireVmsRestoreExecutor,
    &RunBatchExecutor,
    &RunFromXmlExecutor,
    &RunTaskExecutor,
    &SmartDiskRestoreExecutor,
    &StopActivityExecutor,
    &StopRepackExecutor,
    &StopTaskExecutor,
    &SaveVmChangesExecutor,
    &SysInfoExecutor,
    &UmountExecutor,
    &UmountVmExecutor,
    &VmRestoreExecutor,
    &ValidateArchiveExecutor,
    &ValidateBackupExecutor,
    &ValidateVaultExecutor,
    &VMBackupExecutor,
    &WaitObjectExecutor,
    &FinalizeVmExecutor,
    &FinalizeVmHiddenExecutor,
    &ListAccessAccountsExecutor,
    &AddAccessAccountExecutor,
    &DeleteAccessAccountExecutor,
    &ActivateHsrmExecutor,
    &CleanupHszExecutor,
    &CreateHszExecutor,
    &DeactivateHsrmExecutor,
    &DeleteHszExecutor,
    &DeleteHszFilesExecutor,
    &ResizeHszExecutor,
    &StateHsrmExecutor,
    // clang-format on
};

}  // namespace
}  // namespace CommandLine

extern "C" void LoadAddons(Core::AddonRegistry* registry) {
  using namespace CommandLine;
  static Logging::Bind traceForwarder;

  // All are made before the first is handed over, so that a failure leaves the host with none. An
  // executor reads its command's entry, and runs the command's code only when it runs it.
  std::vector<std::unique_ptr<Core::Addon>> addons;
  addons.reserve(std::size(Executors) + 4);
  addons.push_back(std::make_unique<KLT5CommandSyntaxAddon>());
  addons.push_back(std::make_unique<KLT5OptionsParserFactory>());
  for (const ExecutorEntry* entry : Executors)
    addons.push_back(std::make_unique<KLT5CommonExecutor>(*entry));
  // After the executors: the add-ons that show what a backup holds.
  addons.push_back(CreateListContentFileAddon());
  addons.push_back(CreateListContentDiskAddon());
  for (auto& addon : addons)
    registry->Register(std::move(addon));
}
