#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateDiskRestoreExecutor();
std::unique_ptr<Core::Addon> CreateEntireVmsRestoreExecutor();
std::unique_ptr<Core::Addon> CreateFileRestoreExecutor();
std::unique_ptr<Core::Addon> CreateLvmRestoreExecutor();
std::unique_ptr<Core::Addon> CreateMbrRestoreExecutor();
std::unique_ptr<Core::Addon> CreateSmartDiskRestoreExecutor();
std::unique_ptr<Core::Addon> CreateVmRestoreExecutor();

}  // namespace CommandLine
