#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateFailoverVMExecutor();
std::unique_ptr<Core::Addon> CreateFallbackVMExecutor();
std::unique_ptr<Core::Addon> CreateListReplicasExecutor();
std::unique_ptr<Core::Addon> CreateListVmServersExecutor();
std::unique_ptr<Core::Addon> CreateListVmsExecutor();
std::unique_ptr<Core::Addon> CreateReplicateVMExecutor();

}  // namespace CommandLine
