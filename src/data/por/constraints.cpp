#include "data/por/constraints.h"

#include "data/por/copy.h"

namespace Por {

ValueConstraint MakeIsConstraint(std::u16string_view typeName) {
  return {TraitName::Is, typeName, Composite()};
}

ValueConstraint MakeEqualValueConstraint(Unit value) {
  Unit placeholder = value.IsComposite() ? Unit(Composite()) : Util::CopyUnitValue(value);
  return {Condition::EqualValue, std::move(value), std::move(placeholder)};
}

ValueConstraint MakeIncludedInArrayConstraint(Unit element) {
  return {Condition::IncludedInArray, std::move(element), Array(), true};
}

Unit MakePattern(std::u16string_view typeName) {
  Unit pattern;
  pattern.MatchTraitPattern(MakeIsConstraint(typeName));
  return pattern;
}

void FinalizeMatchingPattern(Unit& unit) {
  if (Array* elements = unit.AsIf<Array>()) {
    for (Unit& element : *elements)
      FinalizeMatchingPattern(element);
  } else if (Composite* properties = unit.AsIf<Composite>()) {
    properties->ForEach([](Name, Unit& value) { FinalizeMatchingPattern(value); });
  } else if (!unit.IsNil()) {
    unit.AddTrait(Condition::EqualValue, Util::CopyUnitValue(unit));
  }
}

}  // namespace Por
