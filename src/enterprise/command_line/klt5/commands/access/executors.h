#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

// The product lists these three commands, but each run of one fails.
std::unique_ptr<Core::Addon> CreateListAccessAccountsExecutor();
std::unique_ptr<Core::Addon> CreateAddAccessAccountExecutor();
std::unique_ptr<Core::Addon> CreateDeleteAccessAccountExecutor();

}  // namespace CommandLine
