#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateFailoverVmExecutor();
std::unique_ptr<Core::Addon> CreateFallbackVmExecutor();
std::unique_ptr<Core::Addon> CreateReplicateVmExecutor();

}  // namespace CommandLine
