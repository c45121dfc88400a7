// The names of the elements that give a value its structure. They are part of the packet format,
// and the Por serializer and deserializer recognise containers, pointers and optionals by them.
#pragma once

#include <string_view>

namespace Serialization::ElementName {

/// The outermost element of an object that is kept in a Por unit.
inline constexpr std::string_view Root = "Root";

// Containers hold one Item per entry; the item of a map holds First and Second.
inline constexpr std::string_view Vector = "vector";
inline constexpr std::string_view List = "list";
inline constexpr std::string_view Set = "set";
inline constexpr std::string_view Map = "map";
inline constexpr std::string_view MultiMap = "multimap";
inline constexpr std::string_view Item = "item";
inline constexpr std::string_view First = "first";
inline constexpr std::string_view Second = "second";

// A smart pointer holds either RawPtr(PtrMark, PtrValue) or, if polymorphic, ClassID and Object.
inline constexpr std::string_view SharedPtr = "shared_ptr";
inline constexpr std::string_view AutoPtr = "auto_ptr";
inline constexpr std::string_view RawPtr = "raw_ptr";
inline constexpr std::string_view PtrMark = "ptr_mark";
inline constexpr std::string_view PtrValue = "ptr_value";
inline constexpr std::string_view ClassID = "ClassID";
inline constexpr std::string_view Object = "Object";

// An optional holds its flag, IsNull or IsInit, and Value if there is one.
inline constexpr std::string_view OptionalType = "optional_type";
inline constexpr std::string_view Optional = "optional";
inline constexpr std::string_view CheckedType = "checked_type";
inline constexpr std::string_view IsNull = "is_null";
inline constexpr std::string_view IsInit = "is_init";
inline constexpr std::string_view Value = "value";

/// A Por unit in a packet is IsEmpty and, if there is a unit, its bytes as Value.
inline constexpr std::string_view IsEmpty = "is_empty";

}  // namespace Serialization::ElementName
