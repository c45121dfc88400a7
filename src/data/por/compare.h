#pragma once

#include "data/por/unit.h"

// Equality and order of units. Three-way results are -1, 0 or 1.
//
// Units of different kinds are never equal and order by kind, so an Int32 5 comes before an Int64
// 5. A NaN equals nothing and comes after everything, on whichever side it stands.

namespace Por::Util {

/// Values and traits, at every depth. This is `left == right`.
bool Equal(const Unit& left, const Unit& right);
/// Whether the values are equal. The traits of children count; those of the two units do not.
bool CompareValues(const Unit& left, const Unit& right);
/// Whether the values are equal, with no regard to traits at any depth.
bool EqualIgnoringTraits(const Unit& left, const Unit& right);

/// Whether `second` has an equal trait for each trait of `first`.
bool TraitsIncluded(const Unit& first, const Unit& second);
bool TraitsEqual(const Unit& left, const Unit& right);

/// By value first, then by traits.
int CompareUnits(const Unit& left, const Unit& right);
bool UnitLess(const Unit& left, const Unit& right);

/// By value alone. The shorter array comes first. Composites order by the first name that each has
/// and the other lacks, and only then by their values.
int CompareValueOrder(const Unit& left, const Unit& right);
/// By the first trait that each unit has and the other lacks; a unit without one comes first.
int CompareTraits(const Unit& left, const Unit& right);

/// By the codes down the chain, then by the properties from the innermost cause outwards. Texts and
/// places take no part.
int CompareErrors(const Common::Error& left, const Common::Error& right);

}  // namespace Por::Util
