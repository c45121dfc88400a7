#pragma once

#include <memory>
#include <string>
#include <vector>

#include "types/disk.h"

// What the view answered to a change must be, as a kind of change works it out
// (change_expectation.h) and the refusals hold the answer to it (change_refusal.h).

namespace DiskManagement {

struct Expectation {
  /// How a refusal names the change.
  std::u16string Asked;
  /// The lines that the plan answered holds after the plan sent, exactly and in this order.
  std::vector<std::string> Lines;
  /// The view that the answer must be, field by field, but for the plan.
  std::shared_ptr<View> Implied;
  /// What of the answer lies out of the bounds of the service's choices, if anything does.
  std::u16string Broken;
  /// Whether a service may leave the plan as it was where the view implied is the view sent: a
  /// revision that asks for what the volume is already.
  bool PlanOptional = false;
};

namespace Detail {

/// The expectation, with a bound of the service's choices that the answer broke.
inline Expectation Broken(Expectation expected, std::u16string broken) {
  expected.Broken = std::move(broken);
  return expected;
}

}  // namespace Detail
}  // namespace DiskManagement
