#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateAddMachineExecutor();
std::unique_ptr<Core::Addon> CreateAddStorageNodeExecutor();
std::unique_ptr<Core::Addon> CreateCreateMachineGroupExecutor();
std::unique_ptr<Core::Addon> CreateListMachineGroupsExecutor();

}  // namespace CommandLine
