#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

std::unique_ptr<Core::Addon> CreateGetLogExecutor();
std::unique_ptr<Core::Addon> CreateSysInfoExecutor();

}  // namespace CommandLine
