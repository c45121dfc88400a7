/*
 * Carries whole units, and objects backed by them, through any serializer. One that works on units
 * takes the unit directly, while others get a flag and, if there is a unit, its bytes. Two helpers
 * run a caller's own reads or writes against a unit in memory.
 */
#include "data/serialize/por/unit_serialization.h"

#include "data/por/walking_route.h"
#include "data/serialize/element_names.h"
#include "data/serialize/por/por_deserializer.h"
#include "data/serialize/por/por_serializer.h"
#include "data/serialize/scopes.h"

namespace Por::Serialization {

namespace Element = ::Serialization::ElementName;
using ::Serialization::Deserializer;
using ::Serialization::ReadMetaInfoScope;
using ::Serialization::Serializer;
using ::Serialization::Tag;
using ::Serialization::WriteMetaInfoScope;

void SerializeUnit(Serializer& serializer, const Unit* unit) {
  // The empty tag makes the unit the content of the element that is open, without a level of its
  // own.
  if (auto* aware = dynamic_cast<PorAwareSerializer*>(&serializer))
    return aware->WriteUnit({}, unit);

  // The flag goes first, since the reader decides by it whether to ask for the bytes.
  serializer.Write({Element::IsEmpty}, unit == nullptr);
  if (!unit)
    return;
  Blob route;
  Util::WriteUnitToBlob(*unit, route);
  serializer.Write({Element::Value}, route);
}

std::optional<Unit> DeserializeUnit(Deserializer& deserializer) {
  if (auto* aware = dynamic_cast<PorAwareDeserializer*>(&deserializer))
    return aware->ReadUnit({});

  bool isEmpty = true;
  deserializer.Read({Element::IsEmpty}, isEmpty);
  if (isEmpty)
    return std::nullopt;
  Blob route;
  deserializer.Read({Element::Value}, route);
  return Util::ReadUnitFromBlob(route);
}

void SerializePlainObject(Serializer& serializer, const Tag& tag, const BaseObject& object) {
  const WriteMetaInfoScope element(serializer, tag);
  // An object without a branch is written as a null unit and reads back as a default ObjectData.
  SerializeUnit(serializer, object.HasBranch() ? &object.Branch() : nullptr);
}

ObjectData DeserializePlainObject(Deserializer& deserializer, const Tag& tag) {
  const ReadMetaInfoScope element(deserializer, tag);
  std::optional<Unit> unit = DeserializeUnit(deserializer);
  return unit ? ObjectData(std::move(*unit)) : ObjectData();
}

Unit SerializeToUnit(const Tag& root, const std::function<void(Serializer&)>& write) {
  // Declared before the serializer, which refers to it and so must be destroyed first.
  std::optional<Unit> result;
  const auto serializer = CreatePORSerializer(result);
  WriteMetaInfoScope element(*serializer, root);
  write(*serializer);
  // Closing the outermost element fills the result, so it must happen before the result is taken.
  // An explicit finish also lets a failure reach the caller, where the scope's end would only
  // trace it.
  element.Finish();
  return std::move(result).value();
}

void DeserializeFromUnit(const Unit& unit, const std::function<void(Deserializer&)>& read) {
  const auto deserializer = CreatePORDeserializer(unit);
  const ReadMetaInfoScope element(*deserializer, {Element::Root});
  read(*deserializer);
}

}  // namespace Por::Serialization
