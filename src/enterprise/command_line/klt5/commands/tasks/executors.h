#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateListTasksExecutor();
std::unique_ptr<Core::Addon> CreateRunTaskExecutor();
std::unique_ptr<Core::Addon> CreateStopTaskExecutor();
std::unique_ptr<Core::Addon> CreateDeleteTaskExecutor();

}  // namespace CommandLine
