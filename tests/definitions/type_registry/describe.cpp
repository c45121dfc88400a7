#include <gtest/gtest.h>

#include "data/por/copy.h"
#include "data/por/walking_route.h"
#include "data/schema/tables.h"
#include "tests/definitions/type_registry/sample_values.h"
#include "tests/definitions/type_registry/scalars.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/errors.h"

namespace Testing {

using namespace Schema;

namespace {

/// Of the unit's own traits only its types count: in a Por tree it also gets those of its place.
std::string DescribeUnit(const Por::Unit* unit) {
  if (!unit)
    return "no unit";
  Por::Unit copy = Por::Util::CopyUnitValue(*unit);
  for (const Por::Trait& trait : unit->GetTraits().Named(Por::TraitName::Is))
    copy.AddTrait(trait.Name, trait.Value);
  Por::Blob bytes;
  Por::Util::WriteUnitToBlob(copy, bytes);
  return testing::PrintToString(std::string(bytes.begin(), bytes.end()));
}

std::string DescribeMember(std::string_view name, const Type& type, const void* value) {
  return std::string(name) + ": " + Describe(type, value) + "\n";
}

std::string DescribeFields(const FieldList& fields, const void* owner) {
  std::string text = "{\n";
  for (const Field& field : fields)
    text += DescribeMember(field.Name(), field.ValueType, field.In(owner));
  return text + "}";
}

std::string DescribePair(const PairType& pair, const void* value) {
  using Serialization::ElementName::First, Serialization::ElementName::Second;
  return "{\n" + DescribeMember(First, pair.First.ValueType, pair.First.In(value)) +
         DescribeMember(Second, pair.Second.ValueType, pair.Second.In(value)) + "}";
}

std::string DescribeItems(const ContainerType& type, const void* container) {
  std::string text = "[\n";
  type.ForEach(container, [&](const void* item) { text += Describe(type.Item, item) + "\n"; });
  return text + "]";
}

std::string DescribeObject(const FamilyType& family, const Polymorph* object) {
  if (!object)
    return "no object";
  return "kind " + std::to_string(object->GetPolyType()) + DescribeFields(family.Fields, object) +
         Describe(object->GetKindType(), object);
}

}  // namespace

std::string Describe(const Type& type, const void* value) {
  std::string text;
  const auto print = [&](const auto& scalar) { text = testing::PrintToString(scalar); };
  if (VisitScalar(type, const_cast<void*>(value), print))
    return text;
  if (As<EnumType>(type))
    return Describe(Scalar<std::uint32_t>, value);
  if (const auto* retagged = As<RetaggedType>(type))
    return Describe(retagged->Original, value);
  if (const auto* plain = As<StructType>(type))
    return DescribeFields(plain->Fields, value);
  if (const auto* pair = As<PairType>(type))
    return DescribePair(*pair, value);
  if (const auto* container = As<ContainerType>(type))
    return DescribeItems(*container, value);
  if (const auto* holder = As<HolderType>(type))
    return holder->Get(value) ? "some " + Describe(holder->Held, holder->Get(value)) : "none";
  if (const auto* family = As<FamilyType>(type))
    return DescribeObject(*family, family->Get(value));
  if (const auto* handWritten = As<ExternType>(type))
    return WriteElements(*handWritten, value);
  if (As<UnitType>(type))
    return DescribeUnit(static_cast<const Por::SharedUnit*>(value)->get());
  const auto& record = *static_cast<const Por::BaseObject*>(value);
  return DescribeUnit(record.HasBranch() ? &record.Branch() : nullptr);
}

}  // namespace Testing
