#pragma once

#include <string_view>

namespace Por::Serialization {

/// What an element's name says of its place in a unit. Names are case-sensitive.
enum class ElementRole {
  Field,  ///< Any name that is not structural: a property of a composite.
  Container,
  Item,
  RawPointer,
  SmartPointer,
  PointerValue,
  ClassID,
  Object,
  Optional,
  OptionalValue,
  Flag,  ///< Whether a pointer or an optional is set: a trait of the element's own name.
};

ElementRole RoleOf(std::string_view elementName);

}  // namespace Por::Serialization
