/*
 * Declares factory functions, each of which hands its caller ownership of the addon for one backup
 * or clone command.
 */
#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateCloneDiskExecutor();
std::unique_ptr<Core::Addon> CreateDiskBackupExecutor();
std::unique_ptr<Core::Addon> CreateEsxiConfigBackupExecutor();
std::unique_ptr<Core::Addon> CreateFileBackupExecutor();
std::unique_ptr<Core::Addon> CreateVMBackupExecutor();

}  // namespace CommandLine
