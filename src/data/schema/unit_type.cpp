/*
 * Lets a schema value hold a shared unit: it writes the unit behind the pointer, or null, and
 * reads an absent unit back as a null pointer.
 */
#include "data/schema/unit_type.h"

#include "data/serialize/por/unit_serialization.h"

namespace Schema {

void UnitType::WriteContent(Serialization::Serializer& out, const void* value) const {
  Por::Serialization::SerializeUnit(out, static_cast<const Por::SharedUnit*>(value)->get());
}

void UnitType::ReadContent(Serialization::Deserializer& in, void* value) const {
  std::optional<Por::Unit> unit = Por::Serialization::DeserializeUnit(in);
  *static_cast<Por::SharedUnit*>(value) = unit ? Por::Share(std::move(*unit)) : nullptr;
}

}  // namespace Schema
