#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateCatalogArchiveExecutor();
std::unique_ptr<Core::Addon> CreateCatalogBackupExecutor();
std::unique_ptr<Core::Addon> CreateCatalogDeleteArchiveExecutor();
std::unique_ptr<Core::Addon> CreateCatalogDeleteVaultExecutor();
std::unique_ptr<Core::Addon> CreateCatalogVaultExecutor();

}  // namespace CommandLine
