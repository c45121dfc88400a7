#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateActivateHsrmExecutor();
std::unique_ptr<Core::Addon> CreateDeactivateHsrmExecutor();
std::unique_ptr<Core::Addon> CreateStateHsrmExecutor();

}  // namespace CommandLine
