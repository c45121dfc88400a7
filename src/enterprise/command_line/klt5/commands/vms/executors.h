#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateDeleteRhevVMExecutor();
std::unique_ptr<Core::Addon> CreateDeployVMAgentExecutor();
std::unique_ptr<Core::Addon> CreateImportRhevVMExecutor();
std::unique_ptr<Core::Addon> CreateListRhevVMExecutor();
std::unique_ptr<Core::Addon> CreateListReplicasExecutor();
std::unique_ptr<Core::Addon> CreateListVmServersExecutor();
std::unique_ptr<Core::Addon> CreateListVmsExecutor();

}  // namespace CommandLine
