#include "data/por/copy.h"

#include <algorithm>

#include "data/por/compare.h"
#include "data/por/errors.h"
#include "data/por/unit_accumulator.h"
#include "messages/por.h"

namespace Por::Util {
namespace {

Unit WithoutMarked(const Unit& unit, Name trait) {
  if (const Composite* properties = unit.AsIf<Composite>()) {
    std::vector<Property> kept;
    for (const auto& [name, value] : *properties) {
      if (!value.HasTrait(trait))
        kept.push_back({name, CopyWithoutTrait(value, trait)});
    }
    return Composite(std::move(kept));
  }
  if (const Array* elements = unit.AsIf<Array>()) {
    Array kept;
    kept.reserve(elements->size());
    for (const Unit& element : *elements) {
      if (element.HasTrait(trait))
        throw MakeTypeMismatchError(ValueKind::Composite, ValueKind::Array);
      kept.push_back(CopyWithoutTrait(element, trait));
    }
    return kept;
  }
  return CopyUnitValue(unit);
}

void EnsureUnitsCanBeAssigned(const Unit& target, const Unit& source) {
  if (!TraitsIncluded(source, target))
    throw ModuleError(Code::DifferentTraits, Msg::PorAssignDifferentTraits);
  if (source.Kind() != target.Kind())
    throw ModuleError(Code::DifferentTypes, Msg::PorAssignDifferentTypes);
  if (!source.IsComposite())
    return;
  for (const auto& [name, value] : source.As<Composite>()) {
    const Unit* counterpart = target.FindProperty(name);
    if (!counterpart)
      throw ModuleError(Code::DifferentProperties, Msg::PorAssignDifferentProperties);
    EnsureUnitsCanBeAssigned(*counterpart, value);
  }
}

/// Names and values over those of the list, which then has as many as the source.
template <class Named>
void CopyNamedOver(std::vector<NamedUnit>& target, const Named& source) {
  target.resize(source.size());
  auto into = target.begin();
  for (const NamedUnit& named : source) {
    into->Name.assign(named.Name);
    CopyOver(into->Value, named.Value);
    ++into;
  }
}

void MoveValues(Unit& target, Unit& source) {
  if (Composite* properties = source.AsIf<Composite>())
    properties->ForEach(
        [&](Name name, Unit& value) { MoveValues(target.GetProperty(name), value); });
  else
    target.SetValue(std::move(source));
}

}  // namespace

Unit CopyUnitValue(const Unit& unit) {
  return unit.Accept([](const auto& value) { return Unit(value); });
}

Unit CopyWithoutTrait(const Unit& unit, Name trait) {
  Unit copy = WithoutMarked(unit, trait);
  copy.GetTraits() = unit.GetTraits();
  return copy;
}

Unit MakeComposite(const Unit* unit) {
  if (!unit)
    return Composite();
  if (!unit->IsComposite())
    throw MakeTypeMismatchError(ValueKind::Composite, unit->Kind());
  return *unit;
}

void ApplySourceTraits(const Unit& source, Unit& target) {
  for (const auto& [name, value] : source.GetTraits()) {
    if (!target.HasTraitWithValue(name, value))
      target.AddTrait(name, value);
  }
}

void StoreObjectProperty(Unit& composite, Name name, Unit value) {
  if (Unit* old = composite.FindProperty(name)) {
    // These say whether the old value was there, and would contradict those of the new one.
    for (const Name flag :
         {TraitName::IsEmpty, TraitName::PointerMark, TraitName::IsNull, TraitName::IsInit})
      old->RemoveTrait(flag);
    ApplySourceTraits(*old, value);
  }
  composite.AddProperty(name, std::move(value));
}

Unit MergeUnits(Unit base, const Unit& overlay) {
  if (base.IsArray() && !overlay.IsArray())
    throw ModuleError(Code::DifferentTypes, Msg::PorAssignDifferentTypes);
  return UnitAccumulator(std::move(base)).CopyUnit(overlay).End().Release().value();
}

SharedUnit MergeSharedUnits(const SharedUnit& base, const SharedUnit& overlay) {
  if (!base || !overlay)
    return base ? base : overlay;
  return Share(MergeUnits(*base, *overlay));
}

void Assign(Unit& target, Unit source) {
  EnsureUnitsCanBeAssigned(target, source);
  MoveValues(target, source);
}

void CopyOver(Unit& target, const Unit& source) {
  if (target.Kind() != source.Kind()) {
    target = source;
    return;
  }
  source.Accept([&target](const auto& value) {
    using Kind = std::decay_t<decltype(value)>;
    Kind& kept = *target.AsIf<Kind>();
    if constexpr (std::is_same_v<Kind, Array>) {
      kept.resize(value.size());
      for (std::size_t index = 0; index < value.size(); ++index)
        CopyOver(kept[index], value[index]);
    } else if constexpr (std::is_same_v<Kind, Composite>) {
      // The source's properties are in name order already, so the rewrite leaves them so.
      kept.Rewrite(
          [&value](std::vector<Property>& properties) { CopyNamedOver(properties, value); });
    } else {
      kept = value;
    }
  });
  // Rows of one shape mostly carry the same traits, which then stay as they are.
  Traits& traits = target.GetTraits();
  const Traits& wanted = source.GetTraits();
  const auto same = [](const Trait& one, const Trait& other) {
    return one.Name == other.Name && one.Value == other.Value;
  };
  if (!std::equal(traits.begin(), traits.end(), wanted.begin(), wanted.end(), same))
    traits.Rewrite([&wanted](std::vector<Trait>& items) { CopyNamedOver(items, wanted); });
}

}  // namespace Por::Util
