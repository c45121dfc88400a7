/*
 * Sorts element names into roles by a table lookup, so that building a unit and reading it follow
 * the same classification.
 */
#include "data/serialize/por/element_role.h"

#include <utility>

#include "data/serialize/element_names.h"

namespace Por::Serialization {
namespace {

namespace Element = ::Serialization::ElementName;

// A structural element needs an entry here, or it is handled as a property. The "first" and
// "second" of a map are properties on purpose: a map's item is a composite of the two.
constexpr std::pair<std::string_view, ElementRole> Roles[] = {
    {Element::Vector, ElementRole::Container},      {Element::List, ElementRole::Container},
    {Element::Set, ElementRole::Container},         {Element::Map, ElementRole::Container},
    {Element::MultiMap, ElementRole::Container},    {Element::Item, ElementRole::Item},
    {Element::RawPtr, ElementRole::RawPointer},     {Element::SharedPtr, ElementRole::SmartPointer},
    {Element::AutoPtr, ElementRole::SmartPointer},  {Element::PtrValue, ElementRole::PointerValue},
    {Element::ClassID, ElementRole::ClassID},       {Element::Object, ElementRole::Object},
    {Element::OptionalType, ElementRole::Optional}, {Element::Optional, ElementRole::Optional},
    {Element::CheckedType, ElementRole::Optional},  {Element::Value, ElementRole::OptionalValue},
    {Element::PtrMark, ElementRole::Flag},          {Element::IsNull, ElementRole::Flag},
    {Element::IsInit, ElementRole::Flag},
};

}  // namespace

ElementRole RoleOf(std::string_view elementName) {
  for (const auto& [name, role] : Roles) {
    if (name == elementName)
      return role;
  }
  // The empty name ends here too, and the deserializer counts on that: it takes a field without a
  // name for the current element itself.
  return ElementRole::Field;
}

}  // namespace Por::Serialization
