#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateListArchivesExecutor();
std::unique_ptr<Core::Addon> CreateListBackupsExecutor();

}  // namespace CommandLine
