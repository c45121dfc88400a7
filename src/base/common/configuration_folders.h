#pragma once

#include <string>

// Where settings are kept. The paths are native, have no trailing slash, and need not exist.

namespace Common {

/// The machine's settings: HALVANE_CONFIG_DIR, or else /etc/Halvane.
std::string GetConfigurationFolder();

/// HOME, or else the home folder of the user's account; empty when there is neither.
std::string GetHomeFolder();

/// The user's own settings: .config/Halvane in the home folder; empty without a home.
std::string GetUserConfigurationFolder();

}  // namespace Common
