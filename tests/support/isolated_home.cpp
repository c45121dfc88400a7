/*
 * Points the process's environment at a temporary home, a fixed locale and UTC.
 */
#include "tests/support/isolated_home.h"

#include <cstdlib>
#include <ctime>

namespace Testing {

IsolatedHome::IsolatedHome() {
  setenv("HOME", Home.Path().c_str(), 1);
  setenv("HALVANE_CONFIG_DIR", (Home / "etc").c_str(), 1);
  // Unlike the others, this keeps a value that is already set.
  setenv("HALVANE_SAFE_ASSERT", "log stack abort", 0);
  setenv("LC_ALL", "en_US.UTF-8", 1);
  setenv("TZ", "UTC", 1);
  tzset();
}

}  // namespace Testing
