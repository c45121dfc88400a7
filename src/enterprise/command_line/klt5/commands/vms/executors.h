#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateDeleteVmExecutor();
std::unique_ptr<Core::Addon> CreateMountVmExecutor();
std::unique_ptr<Core::Addon> CreateSaveVmChangesExecutor();
std::unique_ptr<Core::Addon> CreateUmountVmExecutor();

}  // namespace CommandLine
