#pragma once

#include <set>

#include "data/por/array_utils.h"
#include "data/por/unit.h"
#include "data/por/unit_handle.h"

// Building query patterns: trees shaped like the records they select, whose units carry conditions
// as traits. unit_match.h says what each condition means.
//
//   Unit pattern = MakePattern(u"RemovableStorageManagement::Plain::Device");
//   pattern["Type"] = 0u;
//   pattern["ID"].MatchTraitPattern(MakeValueInConstraint(ids));

namespace Por {

/// The traits that state conditions, besides TraitName::Is, PrimaryKey, ForeignKey and Source.
namespace Condition {
inline constexpr Name AnyValue = "AnyValue";
inline constexpr Name Between = "Between";
inline constexpr Name DirectRelative = "DirectRelative";
inline constexpr Name EqualValue = "EqualValue";
inline constexpr Name Greater = "Greater";
inline constexpr Name GreaterEqual = "GreaterEqual";
inline constexpr Name HasIntersection = "HasIntersection";
inline constexpr Name In = "In";
inline constexpr Name IncludedInArray = "IncludedInArray";
inline constexpr Name Less = "Less";
inline constexpr Name LessEqual = "LessEqual";
inline constexpr Name Like = "Like";
inline constexpr Name Not = "Not";
inline constexpr Name Or = "Or";
inline constexpr Name ValueIn = "ValueIn";
inline constexpr Name ValueIncludedInArray = "ValueIncludedInArray";
/// On a Nil property: the service puts there the number of records that the operand selects.
inline constexpr Name Count = "Count";
/// Within the operand of a Count: stands for the ID of the record that is being counted for.
inline constexpr Name ObjectIDPlaceholder = "ObjectIDPlaceholder";
}  // namespace Condition

/// A condition, ready for MatchTraitPattern to write at some place of a pattern.
struct ValueConstraint {
  Name Condition;
  Unit Operand;
  /// Carries the condition where there is no unit yet. Its kind is that of the values that match.
  Unit Placeholder;
  /// Whether the placeholder also takes the place of a unit that is there.
  bool Replaces = false;
};

/// Selects the records of a type, and of those derived from it.
ValueConstraint MakeIsConstraint(std::u16string_view typeName);
ValueConstraint MakeEqualValueConstraint(Unit value);
/// Selects the arrays that hold the element.
ValueConstraint MakeIncludedInArrayConstraint(Unit element);

/// Selects any of the values.
template <ValueType T>
ValueConstraint MakeValueInConstraint(const std::set<T>& values) {
  return {Condition::ValueIn, MakeArray(values), T(), true};
}

/// A new pattern that selects every record of the type.
Unit MakePattern(std::u16string_view typeName);

/// Turns a tree of values into a pattern in which each leaf but a Nil demands its own value.
void FinalizeMatchingPattern(Unit& unit);

}  // namespace Por
