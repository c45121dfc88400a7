#pragma once

#include "tests/support/temporary_folder.h"

namespace Testing {

/// Shuts the process off from the machine's and the user's settings, and makes a failed assertion
/// of ours abort it. Made once, at the start of a test program.
class IsolatedHome {
public:
  IsolatedHome();

private:
  TemporaryFolder Home;
};

}  // namespace Testing
