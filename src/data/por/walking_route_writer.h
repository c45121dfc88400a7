#pragma once

#include <cstddef>
#include <vector>

#include "data/por/unit.h"

// What the writer of routes gives a UnitReader, beside WriteUnitToBlob: the route of a unit with
// its leaves left out, and the place of each.

namespace Por::Util {

/// A value of a UnitReader's unit, which it writes in place: what the route holds between two
/// such values is the same from one unit to the next.
struct Slot {
  std::size_t Before;  ///< Where the bytes before it end, in the shape's own bytes.
  ValueKind Kind;
  void* Value;            ///< Of its kind, in the reader's unit.
  std::size_t Same = 0;   ///< How many of the shape's bytes come between it and the slot before.
  std::size_t Reach = 0;  ///< Those and the fewest bytes that its value takes.
  std::size_t Seen = 0;   ///< For an error, its place in the shape's errors.
};

/// Appends the unit's route to `out` without the bytes of its leaves, and a slot for each leaf to
/// `slots`; the values of traits that share a name are written whole, and have none. Returns
/// whether a route with the bytes written, and any leaves in the slots, reads as the unit with
/// those leaves.
bool WriteRouteWithoutLeaves(const Unit& unit, Blob& out, std::vector<Slot>& slots);

}  // namespace Por::Util
