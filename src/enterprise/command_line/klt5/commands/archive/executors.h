#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateListArchivesExecutor();
std::unique_ptr<Core::Addon> CreateListBackupsExecutor();
std::unique_ptr<Core::Addon> CreateExportArchiveExecutor();
std::unique_ptr<Core::Addon> CreateExportBackupExecutor();
std::unique_ptr<Core::Addon> CreateReplicateBackupExecutor();
std::unique_ptr<Core::Addon> CreateConsolidateExecutor();
std::unique_ptr<Core::Addon> CreateConvertFullExecutor();
std::unique_ptr<Core::Addon> CreateChangeArchivePasswordExecutor();
std::unique_ptr<Core::Addon> CreateDeleteBackupExecutor();
std::unique_ptr<Core::Addon> CreateDeleteArchiveExecutor();

}  // namespace CommandLine
