#pragma once

#include "enterprise/core/addons/addon.h"

namespace CommandLine {

// Logon accounts cannot be managed from here: the help lists these commands, but each run fails.
std::unique_ptr<Core::Addon> CreateListAccessAccountsExecutor();
std::unique_ptr<Core::Addon> CreateAddAccessAccountExecutor();
std::unique_ptr<Core::Addon> CreateDeleteAccessAccountExecutor();

}  // namespace CommandLine
