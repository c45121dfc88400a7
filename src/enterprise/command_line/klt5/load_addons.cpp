// The entry of the command set's library.

#include "enterprise/command_line/klt5/commands/access/executors.h"
#include "enterprise/command_line/klt5/commands/activities/executors.h"
#include "enterprise/command_line/klt5/commands/archive/executors.h"
#include "enterprise/command_line/klt5/commands/backup/executors.h"
#include "enterprise/command_line/klt5/commands/catalog/executors.h"
#include "enterprise/command_line/klt5/commands/content/executors.h"
#include "enterprise/command_line/klt5/commands/hsrm/executors.h"
#include "enterprise/command_line/klt5/commands/hsz/executors.h"
#include "enterprise/command_line/klt5/commands/list_disks/executors.h"
#include "enterprise/command_line/klt5/commands/machines/executors.h"
#include "enterprise/command_line/klt5/commands/mounts/executors.h"
#include "enterprise/command_line/klt5/commands/nodes/executors.h"
#include "enterprise/command_line/klt5/commands/plans/executors.h"
#include "enterprise/command_line/klt5/commands/restore/executors.h"
#include "enterprise/command_line/klt5/commands/shell/executors.h"
#include "enterprise/command_line/klt5/commands/system/executors.h"
#include "enterprise/command_line/klt5/commands/tapes/executors.h"
#include "enterprise/command_line/klt5/commands/tasks/executors.h"
#include "enterprise/command_line/klt5/commands/vaults/executors.h"
#include "enterprise/command_line/klt5/commands/vms/executors.h"
#include "enterprise/command_line/klt5/parsers/klt5_command_syntax_addon.h"
#include "enterprise/command_line/klt5/parsers/klt5_options_parser_factory.h"
#include "enterprise/command_support/addons_common/klt5_common_executor.h"
#include "enterprise/core/addons/addon.h"
#include "platform/logging/bind.h"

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
