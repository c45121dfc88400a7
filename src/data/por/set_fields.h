#pragma once

#include "data/por/unit.h"

// Reading a record's fields straight from its tree. A field that is not set may still be there: as
// Nil, or as a placeholder with the trait Nil. That of an error would read as success.

namespace Por {

inline bool IsSet(const Unit& field) {
  // Most fields have no traits at all.
  return !field.IsNil() && (field.GetTraits().empty() || !field.HasTrait(TraitName::Nil));
}

}  // namespace Por
