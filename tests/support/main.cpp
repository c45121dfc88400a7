// The entry of every test program.

#include <gmock/gmock.h>

#include "tests/support/isolated_home.h"

int main(int argc, char** argv) {
  const Testing::IsolatedHome home;
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
