#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateCleanupHszExecutor();
std::unique_ptr<Core::Addon> CreateCreateHszExecutor();
std::unique_ptr<Core::Addon> CreateDeleteHszExecutor();
std::unique_ptr<Core::Addon> CreateDeleteHszFilesExecutor();
std::unique_ptr<Core::Addon> CreateResizeHszExecutor();

}  // namespace CommandLine
