#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/common/error.h"
#include "base/common/guid.h"
#include "data/schema/enum_type.h"
#include "data/schema/extern_type.h"
#include "data/schema/family_type.h"
#include "data/schema/scalar_type.h"
#include "data/schema/struct_type.h"
#include "data/schema/unit_type.h"

// What hand-written code can do with generated types. Every generated header includes this.

namespace Schema {

template <typename T>
requires(!std::is_base_of_v<Polymorph, T> || !std::is_abstract_v<T>) && requires {
  T::SchemaType;
}
const CompoundType& SchemaTypeOf(const T&) {
  return T::SchemaType;
}

template <typename Family>
requires std::is_same_v<decltype(Family::SchemaType), const FamilyType>
const CompoundType& SchemaTypeOf(const std::shared_ptr<Family>&) {
  return Family::SchemaType;
}

/// A struct, a record, a pointer to a family, or an enumeration that travels as text.
template <typename T>
concept Generated = requires(const T& value) {
  SchemaTypeOf(value);
};

template <Generated T>
const CompoundType& TypeOf(const T& value) {
  return SchemaTypeOf(value);
}

/// A value as a Por tree, with its type's version and traits, and back. Both throw Common::Error.
Por::Unit ToUnit(const Type& type, const void* value);
void FromUnit(const Type& type, const Por::Unit& unit, void* value);

}  // namespace Schema

namespace Serialization {

/// Write and read the contents of an element that the caller has opened.
template <Schema::Generated T>
Serializer& operator<<(Serializer& out, const T& value) {
  Schema::TypeOf(value).WriteContent(out, &value);
  return out;
}

template <Schema::Generated T>
Deserializer& operator>>(Deserializer& in, T& value) {
  Schema::TypeOf(value).ReadContent(in, &value);
  return in;
}

/// The traits that the element of a struct has.
template <typename Struct>
MetaInfo GetMetaInfo() {
  return Struct::SchemaType.Traits();
}

}  // namespace Serialization
