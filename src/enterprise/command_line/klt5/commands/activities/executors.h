#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateListActivitiesExecutor();
std::unique_ptr<Core::Addon> CreateStopActivityExecutor();
std::unique_ptr<Core::Addon> CreateWaitObjectExecutor();

}  // namespace CommandLine
