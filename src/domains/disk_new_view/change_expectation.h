#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <vector>

#include "domains/disk_new_view/change_kinds.h"
#include "domains/disk_new_view/expectation.h"

// What the view answered to each kind of change must be, computed from the view sent and the
// request alone. Where docs/wire.md leaves a value to the service (a new volume's strid, where a
// copied volume starts, how free room is split), the value is taken from the view answered once it
// is held within its bounds; every other value is the client's own. A kind of change is held only
// once it declares its expectation here: the hold requires ExpectationOf for it, and does not
// compile without. Each kind's expectation is computed in a file of its own
// (`<kind>_expectation.cpp`), from what room_and_pieces.h shares, and the refusals
// (change_refusal.h) hold the answer to it.

namespace DiskManagement {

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

}  // namespace DiskManagement
