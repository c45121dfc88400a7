#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateFindNodeExecutor();
std::unique_ptr<Core::Addon> CreateGetNodeBackupsExecutor();
std::unique_ptr<Core::Addon> CreateGetNodeChildrenExecutor();

}  // namespace CommandLine
