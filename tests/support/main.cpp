// The entry of every test program. It shuts the tests off from the machine's and the user's
// settings, and makes a failed assertion of ours fail the test.

#include <cstdlib>
#include <ctime>

#include <gmock/gmock.h>

#include "tests/support/temporary_folder.h"

int main(int argc, char** argv) {
  const Testing::TemporaryFolder home;
  setenv("HOME", home.Path().c_str(), 1);
  setenv("HALVANE_CONFIG_DIR", (home / "etc").c_str(), 1);
  setenv("HALVANE_SAFE_ASSERT", "log stack abort", 0);
  setenv("LC_ALL", "en_US.UTF-8", 1);
  setenv("TZ", "UTC", 1);
  tzset();

  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
