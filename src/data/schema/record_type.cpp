#include "data/schema/record_type.h"

#include "data/por/unit_factory.h"
#include "data/serialize/por/meta_info_traits.h"
#include "data/serialize/por/unit_serialization.h"

namespace Schema {

using namespace Serialization;
using Por::Serialization::AddMetaInfoTraits;

Por::Unit RecordField::Placeholder() const {
  return MakePlaceholder ? MakePlaceholder(*this) : Por::GetPorViewUnitFactory().Create(Plain);
}

void RecordField::Store(Por::BaseObject& record, const void* value) const {
  record.StoreField(Key(), ToUnit(*StoredAs, value));
}

void RecordType::WriteContent(Serializer& out, const void* value) const {
  const auto& record = *static_cast<const Por::BaseObject*>(value);
  Por::Serialization::SerializeUnit(out, record.HasBranch() ? &record.Branch() : nullptr);
}

void RecordType::ReadContent(Deserializer& in, void* value) const {
  std::optional<Por::Unit> unit = Por::Serialization::DeserializeUnit(in);
  static_cast<Por::BaseObject*>(value)->SetObjectData(unit ? Por::ObjectData(std::move(*unit))
                                                           : Por::ObjectData());
}

const Por::Unit& RecordType::DefaultUnit() const {
  const Por::Unit* published = Default.load();
  if (published)
    return *published;

  auto built = std::make_unique<Por::Unit>(Por::Composite());
  BuildDescription(*built);
  return Default.compare_exchange_strong(published, built.get()) ? *built.release() : *published;
}

void RecordType::BuildDescription(Por::Unit& unit) const {
  if (Base)
    Base->BuildDescription(unit);
  unit.AddTrait(Por::TraitName::Is, Name);
  AddMetaInfoTraits(unit, ExtraTraits);
  for (const RecordField& field : Fields) {
    Por::Unit& value = unit.AddProperty(field.Key(), field.Placeholder());
    if (!field.Preset)
      value.AddTrait(Por::TraitName::Nil);
    AddMetaInfoTraits(value, field.Traits);
  }
}

}  // namespace Schema
