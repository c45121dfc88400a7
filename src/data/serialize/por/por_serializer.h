#pragma once

#include <memory>
#include <optional>

#include "data/por/unit.h"
#include "data/serialize/serializer.h"

// A serializer that builds a unit instead of bytes.
//
// A record becomes a composite and a container an array. A pointer or an optional becomes the unit
// of its value, Nil if there is none, and keeps its own structure in traits (structure_traits.h).
// A tag's version and meta-information become traits too. The outermost element's name is not kept.

namespace Por::Serialization {

class PorAwareSerializer : public ::Serialization::Serializer {
public:
  /// Writes a copy of the unit as one value; null becomes a Nil unit marked "IsEmpty".
  virtual void WriteUnit(const ::Serialization::Tag& tag, const Unit* unit) = 0;
};

/// Empties `target`, which must outlive the serializer, and fills it when the outermost element
/// closes or a value is written outside any element. If closing any element failed, closing the
/// outermost one fails with that error too: a partial tree is never delivered.
std::unique_ptr<PorAwareSerializer> CreatePORSerializer(std::optional<Unit>& target);

}  // namespace Por::Serialization
