#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateDeployVmAgentExecutor();
std::unique_ptr<Core::Addon> CreateListReplicasExecutor();
std::unique_ptr<Core::Addon> CreateListVmServersExecutor();
std::unique_ptr<Core::Addon> CreateListVmsExecutor();

}  // namespace CommandLine
