#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateDeleteRhevVMExecutor();
std::unique_ptr<Core::Addon> CreateDeleteVmExecutor();
std::unique_ptr<Core::Addon> CreateDeployVMAgentExecutor();
std::unique_ptr<Core::Addon> CreateFailoverVMExecutor();
std::unique_ptr<Core::Addon> CreateFallbackVMExecutor();
std::unique_ptr<Core::Addon> CreateFinalizeVmExecutor();
/// The same command under the one word "finalize_vm_recovery", left out of the help.
std::unique_ptr<Core::Addon> CreateFinalizeVmHiddenExecutor();
std::unique_ptr<Core::Addon> CreateImportRhevVMExecutor();
std::unique_ptr<Core::Addon> CreateListRhevVMExecutor();
std::unique_ptr<Core::Addon> CreateListReplicasExecutor();
std::unique_ptr<Core::Addon> CreateListVmServersExecutor();
std::unique_ptr<Core::Addon> CreateListVmsExecutor();
std::unique_ptr<Core::Addon> CreateMountVmExecutor();
std::unique_ptr<Core::Addon> CreateReplicateVMExecutor();
std::unique_ptr<Core::Addon> CreateSaveVmChangesExecutor();
std::unique_ptr<Core::Addon> CreateUmountVmExecutor();

}  // namespace CommandLine
