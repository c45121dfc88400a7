#include "data/schema/schema.h"

#include "data/serialize/element_names.h"
#include "data/serialize/por/por_deserializer.h"
#include "data/serialize/por/por_serializer.h"

namespace Schema {

using Serialization::ElementName::Root;

Por::Unit ToUnit(const Type& type, const void* value) {
  // The root's version is not made current, so the structs inside it state theirs again.
  std::optional<Por::Unit> unit;
  type.Write(*Por::Serialization::CreatePORSerializer(unit), {Root, type.Version, type.Traits()},
             value);
  return std::move(unit).value();
}

void FromUnit(const Type& type, const Por::Unit& unit, void* value) {
  type.Read(*Por::Serialization::CreatePORDeserializer(unit), {Root}, value);
}

}  // namespace Schema
