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
#include "enterprise/core/addons/addon.h"
#include "platform/logging/bind.h"

namespace CommandLine {
namespace {

using AddonFactory = std::unique_ptr<Core::Addon> (*)();

template <typename Addon>
std::unique_ptr<Core::Addon> Create() {
  return std::make_unique<Addon>();
}

/// The help lists the commands in this order.
constexpr AddonFactory AddonFactories[] = {
    // clang-format off
    Create<KLT5CommandSyntaxAddon>,
    Create<KLT5OptionsParserFactory>,
    CreateAddStorageNodeExecutor,
    CreateAddMachineExecutor,
    CreateAttachVaultExecutor,
    CreateCatalogArchiveExecutor,
    CreateCatalogBackupExecutor,
    CreateCatalogVaultExecutor,
    CreateCatalogDeleteVaultExecutor,
    CreateCatalogDeleteArchiveExecutor,
    CreateChangeTapePoolExecutor,
    CreateCloneDiskExecutor,
    CreateChangeArchivePasswordExecutor,
    CreateCompactVaultExecutor,
    CreateCreateMachineGroupExecutor,
    CreateCreateTapePoolExecutor,
    CreateCreateVaultExecutor,
    CreateConsolidateExecutor,
    CreateConvertFullExecutor,
    CreateConsoleExecutor,
    CreateDeleteArchiveExecutor,
    CreateDeleteBackupExecutor,
    CreateDeletePlanExecutor,
    CreateDeleteTapeExecutor,
    CreateDeleteTapePoolExecutor,
    CreateDeleteRhevVMExecutor,
    CreateDeleteTaskExecutor,
    CreateDeleteVaultExecutor,
    CreateDeleteVmExecutor,
    CreateDetectTapeLibraryExecutor,
    CreateDisablePlanExecutor,
    CreateDiskBackupExecutor,
    CreateDiskRestoreExecutor,
    CreateDeployVMAgentExecutor,
    CreateEditTapeExecutor,
    CreateEditTapePoolExecutor,
    CreateEjectTapeExecutor,
    CreateEnablePlanExecutor,
    CreateEsxiConfigBackupExecutor,
    CreateExportArchiveExecutor,
    CreateExportBackupExecutor,
    CreateExportPlanExecutor,
    CreateFailoverVMExecutor,
    CreateFallbackVMExecutor,
    CreateFileBackupExecutor,
    CreateFileRestoreExecutor,
    CreateGetLogExecutor,
    CreateFindNodeExecutor,
    CreateGetNodeBackupsExecutor,
    CreateGetNodeChildrenExecutor,
    CreateHelpExecutor,
    CreateImportPlanExecutor,
    CreateImportRhevVMExecutor,
    CreateInventoryTapeExecutor,
    CreateListActivitiesExecutor,
    CreateListArchivesExecutor,
    CreateListBackupsExecutor,
    CreateListContentExecutor,
    CreateListDisksExecutor,
    CreateListMachineGroupsExecutor,
    CreateListPlansExecutor,
    CreateListReplicasExecutor,
    CreateListMountsExecutor,
    CreateListTapeDrivesExecutor,
    CreateListTapeLibrariesExecutor,
    CreateListTapePoolsExecutor,
    CreateListTapeSlotsExecutor,
    CreateListTapesExecutor,
    CreateListTasksExecutor,
    CreateListVaultsExecutor,
    CreateListVmServersExecutor,
    CreateListVmsExecutor,
    CreateListRhevVMExecutor,
    CreateLvmRestoreExecutor,
    CreateMbrRestoreExecutor,
    CreateMoveTapeExecutor,
    CreateMountExecutor,
    CreateMountVmExecutor,
    CreateReindexVaultExecutor,
    CreateRepackExecutor,
    CreateReplicateBackupExecutor,
    CreateReplicateVMExecutor,
    CreateRescanTapeExecutor,
    CreateEntireVmsRestoreExecutor,
    CreateRunBatchExecutor,
    CreateRunFromXmlExecutor,
    CreateRunTaskExecutor,
    CreateSmartDiskRestoreExecutor,
    CreateStopActivityExecutor,
    CreateStopRepackExecutor,
    CreateStopTaskExecutor,
    CreateSaveVmChangesExecutor,
    CreateSysInfoExecutor,
    CreateUmountExecutor,
    CreateUmountVmExecutor,
    CreateVmRestoreExecutor,
    CreateValidateArchiveExecutor,
    CreateValidateBackupExecutor,
    CreateValidateVaultExecutor,
    CreateVMBackupExecutor,
    CreateWaitObjectExecutor,
    CreateFinalizeVmExecutor,
    CreateFinalizeVmHiddenExecutor,
    CreateListAccessAccountsExecutor,
    CreateAddAccessAccountExecutor,
    CreateDeleteAccessAccountExecutor,
    CreateActivateHsrmExecutor,
    CreateCleanupHszExecutor,
    CreateCreateHszExecutor,
    CreateDeactivateHsrmExecutor,
    CreateDeleteHszExecutor,
    CreateDeleteHszFilesExecutor,
    CreateResizeHszExecutor,
    CreateStateHsrmExecutor,
    // After the executors: the add-ons that show what a backup holds.
    CreateListContentFileAddon,
    CreateListContentDiskAddon,
    // clang-format on
};

}  // namespace
}  // namespace CommandLine

extern "C" void LoadAddons(Core::AddonRegistry* registry) {
  static Logging::Bind traceForwarder;

  // All are made before the first is handed over, so that a failure leaves the host with none.
  std::vector<std::unique_ptr<Core::Addon>> addons;
  for (const auto create : CommandLine::AddonFactories)
    addons.push_back(create());
  for (auto& addon : addons)
    registry->Register(std::move(addon));
}
