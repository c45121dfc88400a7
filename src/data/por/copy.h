#pragma once

#include "data/por/unit.h"

// Partial copies of units, and ways to lay one unit over another. A whole copy is just
// `Unit(unit)`.

namespace Por::Util {

/// A copy without the unit's own traits. Its children keep theirs.
Unit CopyUnitValue(const Unit& unit);

/// A copy without the properties, at any depth, that carry the trait. Throws Code::TypeMismatch
/// when an element of an array carries it.
Unit CopyWithoutTrait(const Unit& unit, Name trait);

/// A copy of a composite, or an empty one for null. Throws for any other kind.
Unit MakeComposite(const Unit* unit);

/// Gives the target each trait of the source that it does not have with the same value.
void ApplySourceTraits(const Unit& source, Unit& target);

/// Adds or replaces a property of a composite. The new value inherits the traits of the old one,
/// but for those that only describe how that was serialized: the empty mark, the pointer mark and
/// an optional's flags (is_null, is_init), which would contradict the new value's own.
void StoreObjectProperty(Unit& composite, Name name, Unit value);

/// The base with the overlay laid over it, by the rules of UnitAccumulator: composites merge,
/// values of properties are overwritten within their kind, arrays are overwritten from the start,
/// and traits add up.
Unit MergeUnits(Unit base, const Unit& overlay);
/// The same, where a missing unit gives the other one.
SharedUnit MergeSharedUnits(const SharedUnit& base, const SharedUnit& overlay);

/// Overwrites the values of the target, which must have every property and trait of the source and
/// the same kinds. Arrays are replaced whole; traits never change. A failure changes nothing.
void Assign(Unit& target, Unit source);

/// Makes the target equal to the source, as `target = source` does, but keeps the memory of its
/// texts, blobs, arrays, composites and traits wherever it has a value of the same kind in the same
/// place: a reader that copies each row over the row before allocates nothing once the rows have
/// their shape. The two must be apart, neither a part of the other. A failure leaves the target a
/// valid unit that holds part of each.
void CopyOver(Unit& target, const Unit& source);

}  // namespace Por::Util
