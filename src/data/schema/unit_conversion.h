#pragma once

#include "data/por/unit.h"
#include "data/schema/schema.h"

// Generated structs as Por trees, as command arguments and stored settings hold them.

namespace Por::Serialization {

/// A composite of the fields, with the traits "Version" and "Is".
template <Schema::Generated T>
Unit SerializeToUnit(const T& value) {
  return Schema::ToUnit(Schema::TypeOf(value), &value);
}

/// Fields that the unit lacks keep their defaults.
template <Schema::Generated T>
T DeserializeFromUnit(const Unit& unit) {
  T value = Schema::Blank<T>();
  Schema::FromUnit(Schema::TypeOf(value), unit, &value);
  return value;
}

}  // namespace Por::Serialization
