#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateAttachVaultExecutor();
std::unique_ptr<Core::Addon> CreateCompactVaultExecutor();
std::unique_ptr<Core::Addon> CreateCreateVaultExecutor();
std::unique_ptr<Core::Addon> CreateDeleteVaultExecutor();
std::unique_ptr<Core::Addon> CreateListVaultsExecutor();
std::unique_ptr<Core::Addon> CreateReindexVaultExecutor();
std::unique_ptr<Core::Addon> CreateRepackExecutor();
std::unique_ptr<Core::Addon> CreateStopRepackExecutor();
std::unique_ptr<Core::Addon> CreateValidateArchiveExecutor();
std::unique_ptr<Core::Addon> CreateValidateBackupExecutor();
std::unique_ptr<Core::Addon> CreateValidateVaultExecutor();

}  // namespace CommandLine
