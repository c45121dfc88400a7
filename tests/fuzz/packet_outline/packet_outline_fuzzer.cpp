// The input is a packet, or any other document: its outline must hold what its tree holds.

#include "tests/fuzz/support/target.h"
#include "tests/support/outline/outline_check.h"

void Fuzz::TestOneInput(std::string_view input) {
  TolerateAssertions();  // A binary attribute that is marked as raw bytes fails one.
  Require(Serialization::Testing::OutlineDifference(input).empty(),
          "the outline agrees with the tree");
}
