#include "data/por/base_object.h"

#include "data/por/copy.h"
#include "data/por/data_accessor.h"
#include "data/por/errors.h"
#include "messages/por.h"

namespace Por {

Unit& BaseObject::Branch() const {
  if (Unit* branch = FindBranch())
    return *branch;
  throw Common::Error(Code::Internal, Msg::PorUninitializedObject);
}

Unit BaseObject::CloneUnitWithoutNil() const {
  return Util::CopyWithoutTrait(Branch(), TraitName::Nil);
}

ErrorHandler& BaseObject::Handler() const {
  return Data.Handler ? *Data.Handler : GetDefaultErrorHandler();
}

const Unit& BaseObject::DefaultValue() const {
  if (!DefaultFunction)
    throw Common::Error(Code::Internal, Msg::PorInternalError);
  return DefaultFunction();
}

bool BaseObject::HasValue(Name name) const {
  return DataAccessor(Branch()).Child(name).HasValue();
}

ObjectData BaseObject::GetRecordField(Name name, DefaultValueFunction defaultValue) const {
  if (!OpenField(name))
    return ObjectData(defaultValue());
  ObjectData nested = Data;
  nested.BranchNames.emplace_back(name);
  return nested;
}

void BaseObject::SetField(Name name, Unit value) {
  if (Unit* field = ClearNil(name))
    field->SetValue(std::move(value));
  else
    Branch().AddProperty(name, std::move(value));
}

void BaseObject::SetRecordField(Name name, const BaseObject& record) {
  ClearNil(name);  // The record may be a view of this very field.
  Branch().AddProperty(name, record.CloneUnit());
}

void BaseObject::StoreField(Name name, Unit value) {
  ClearNil(name);
  Util::StoreObjectProperty(Branch(), name, std::move(value));
}

Unit* BaseObject::FindBranch() const {
  Unit* unit = Data.Root.get();
  for (const std::string& name : Data.BranchNames)
    unit = unit && unit->IsComposite() ? unit->FindProperty(name) : nullptr;
  return unit;
}

/// Marks the field as set and returns it, or null when it is missing. A field written through a
/// nested record sets the fields that lead to it as well, or the parent would go out without it.
Unit* BaseObject::ClearNil(Name name) const {
  Unit* unit = Data.Root.get();
  for (const std::string& step : Data.BranchNames) {
    unit = unit && unit->IsComposite() ? unit->FindProperty(step) : nullptr;
    if (unit)
      unit->RemoveTrait(TraitName::Nil);
  }
  Unit* field = (unit ? *unit : Branch()).FindProperty(name);
  if (field)
    field->RemoveTrait(TraitName::Nil);
  return field;
}

const Unit* BaseObject::OpenField(Name name) const {
  // Reading leaves the record as it was: a field that is not set stays so.
  const Unit* field = Branch().FindProperty(name);
  if (!field)
    Handler().PropertyNotFound(name);
  return field;
}

const Unit* BaseObject::OpenField(Name name, ValueKind kind) const {
  const Unit* field = OpenField(name);
  if (!field || field->Kind() == kind)
    return field;
  Handler().PropertyTypeMismatch(name, kind, field->Kind());
  return nullptr;
}

void BaseObject::ProcessField(Name name, const std::function<void(const Unit&)>& process) const {
  const Unit* field = OpenField(name);
  if (!field)
    return;
  try {
    process(*field);
  } catch (const Common::Error& error) {
    Handler().PropertyProcessingError(name, error);
  }
}

}  // namespace Por
