#include "data/por/unit_handle.h"

#include "base/common/format.h"
#include "data/por/constraints.h"
#include "data/por/errors.h"
#include "data/por/path.h"
#include "messages/por.h"

namespace Por {

UnitHandle Unit::operator[](Name name) {
  return UnitHandle(*this)[name];
}

Unit& Unit::MatchTraitPattern(ValueConstraint constraint) {
  UnitHandle(*this).MatchTraitPattern(std::move(constraint));
  return *this;
}

UnitHandle UnitHandle::operator[](Name name) const {
  UnitHandle child = *this;
  child.Path += name.starts_with('.') ? std::string(name) : Util::MakePropertyPath(name);
  return child;
}

Unit& UnitHandle::GetUnit() const {
  if (Unit* unit = Resolve())
    return *unit;
  throw MakeMissingPropertyAccessError(Path);
}

Array& UnitHandle::AsArray() const {
  if (Array* elements = GetUnit().AsIf<Array>())
    return *elements;
  throw Common::Error(Code::Internal, Format(Msg::PorArrayExpected, Path));
}

Unit& UnitHandle::Put(Unit value) const {
  return Util::PutUnitInLocation(Root, Path, std::move(value));
}

// NOLINTNEXTLINE(misc-unconventional-assign-operator): it writes at the place, as the header says.
const UnitHandle& UnitHandle::operator=(const UnitHandle& source) const {
  if (const Unit* unit = source.Resolve())
    Put(*unit);
  else
    Clear();
  return *this;
}

void UnitHandle::Clear() const {
  if (Path.empty())
    Root = Unit();
  else
    Util::RemoveAtPath(Root, Path);
}

bool UnitHandle::HasTrait(Name name) const {
  return HasRoot() && GetTraitOwner(name).HasTrait(name);
}

void UnitHandle::AddTrait(Name name, Unit value) const {
  GetTraitOwner(name).AddTrait(name, std::move(value));
}

void UnitHandle::MatchTraitPattern(ValueConstraint constraint) const {
  Unit* unit = constraint.Replaces ? nullptr : Resolve();
  if (!unit)
    unit = &Put(std::move(constraint.Placeholder));
  unit->AddTrait(constraint.Condition, std::move(constraint.Operand));
}

bool UnitHandle::HasRoot() const {
  return !Root.IsNil() || !Root.GetTraits().empty();
}

Unit* UnitHandle::Resolve() const {
  return HasRoot() ? Util::ParsePath(Root, Path) : nullptr;
}

Unit& UnitHandle::GetTraitOwner(Name trait) const {
  if (Unit* owner = Resolve())
    return *owner;
  const auto message = HasRoot() ? Msg::PorMissingTraitAccess : Msg::PorEmptyUnitTraitAccess;
  throw Common::Error(Code::Internal, Format(message, trait, Path));
}

}  // namespace Por
