#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateMountExecutor();
std::unique_ptr<Core::Addon> CreateListMountsExecutor();
std::unique_ptr<Core::Addon> CreateUmountExecutor();

}  // namespace CommandLine
