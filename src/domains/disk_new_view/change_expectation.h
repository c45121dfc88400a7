#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <vector>

#include "domains/disk_new_view/change_kinds.h"

// What the view answered to each kind of change must be, computed from the view sent and the
// request alone. Where docs/wire.md leaves a value to the service (a new volume's strid, where a
// copied volume starts, how free room is split), the value is taken from the view answered once it
// is held within its bounds; every other value is the client's own. A kind of change is held only
// once it declares its expectation here: the hold requires ExpectationOf for it, and does not
// compile without. Each kind's expectation is computed in a file of its own
// (`<kind>_expectation.cpp`), from what room_and_pieces.h shares, and change_refusal.cpp holds the
// answer to it.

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

Expectation ExpectationOf(const View& sent, const View& answered, const DiskCopy& change);
Expectation ExpectationOf(const View& sent, const View& answered, const SpaceDeletion& change);
Expectation ExpectationOf(const View& sent, const View& answered, const PartitionPlan& change);
Expectation ExpectationOf(const View& sent, const View& answered, const DiskConversion& change);
Expectation ExpectationOf(const View& sent, const View& answered, const SourceSetting& change);
Expectation ExpectationOf(const View& sent, const View& answered, const RecoverySetting& change);
Expectation ExpectationOf(const View& sent, const View& answered, Setting change);
Expectation ExpectationOf(const View& sent, const View& answered, const DiskAutomapping& change);
Expectation ExpectationOf(const View& sent, const View& answered, const VolumeAutomapping& change);

template <typename Change>
concept HasExpectation = requires(const View& view, const Change& change) {
  { ExpectationOf(view, view, change) } -> std::same_as<Expectation>;
};

/// Throws Code::NewViewContradicted, naming the change, where the view answered is not the view
/// expected: no machine, a disk of the view sent missing, changed or out of its group, a choice
/// out of its bounds, an item or a field, named with the value implied and the
/// value answered, or the plan, which must be the plan sent followed by the lines expected.
/// Where the view answered cannot exist (`impossible` says why), it is refused all the same,
/// naming the first difference from the view expected too where there is one.
void RequireExpected(const View* sent, const View* answered, const Expectation& expected,
                     const std::u16string& impossible = {});

}  // namespace DiskManagement
