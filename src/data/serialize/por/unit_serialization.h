#pragma once

#include <functional>
#include <optional>

#include "data/por/base_object.h"
#include "data/por/unit.h"
#include "data/serialize/deserializer.h"
#include "data/serialize/serializer.h"

// Units as values in any serializer, and objects as units.

namespace Por::Serialization {

/// Writes a unit, or none, as the content of the element that is open. The Por serializer takes it
/// whole; any other gets "is_empty" and, as "value", the unit's binary form.
void SerializeUnit(::Serialization::Serializer& serializer, const Unit* unit);
/// Reads it from the element that has been entered.
std::optional<Unit> DeserializeUnit(::Serialization::Deserializer& deserializer);

/// Writes a record, which may have no tree, as one element.
void SerializePlainObject(::Serialization::Serializer& serializer, const ::Serialization::Tag& tag,
                          const BaseObject& object);
/// What to make the record from: a tree of its own, or none if none was written.
ObjectData DeserializePlainObject(::Serialization::Deserializer& deserializer,
                                  const ::Serialization::Tag& tag);

/// The unit of what `write` puts into the element `root`, which gives it the version and traits of
/// the object's type. Throws rather than return a partial tree.
Unit SerializeToUnit(const ::Serialization::Tag& root,
                     const std::function<void(::Serialization::Serializer&)>& write);

/// The reverse: calls `read` inside the element "Root".
void DeserializeFromUnit(const Unit& unit,
                         const std::function<void(::Serialization::Deserializer&)>& read);

}  // namespace Por::Serialization
