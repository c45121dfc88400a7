#include "tests/fuzz/support/target.h"

#include <cstdlib>
#include <iostream>

#include "tests/support/isolated_home.h"

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Testing::IsolatedHome home;
  Fuzz::TestOneInput({reinterpret_cast<const char*>(data), size});
  return 0;
}

void Fuzz::Require(bool condition, std::string_view promise) {
  if (condition)
    return;
  std::cerr << "Broken promise: " << promise << '\n';
  std::abort();
}

void Fuzz::TolerateAssertions() {
  setenv("HALVANE_SAFE_ASSERT", "off", 1);
}
