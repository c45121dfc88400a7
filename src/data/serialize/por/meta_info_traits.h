#pragma once

#include "data/por/unit.h"
#include "data/serialize/tag.h"

namespace Por::Serialization {

/// Gives the unit a trait for each entry of the meta-information: a text, or a flag. Throws
/// Code::NullUnit for an entry of any other kind.
void AddMetaInfoTraits(Unit& unit, const ::Serialization::MetaInfo& traits);

}  // namespace Por::Serialization
