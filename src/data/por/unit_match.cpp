#include "data/por/unit_match.h"

#include <algorithm>

#include "base/common/format.h"
#include "base/common/wildcard.h"
#include "data/por/compare.h"
#include "data/por/constraints.h"
#include "data/por/errors.h"
#include "messages/por.h"

namespace Por::Util {
namespace {

using Matcher = bool (*)(const Unit& source, const Unit& operand);

/// The value of a unit whose kind the condition prescribes.
template <ValueType T>
const T& Require(const Unit& unit) {
  if (const T* value = unit.AsIf<T>())
    return *value;
  throw ModuleError(Code::InvalidPattern, Msg::PorStructureMismatch);
}

bool MatchAny(const Unit&, const Unit&) {
  return true;
}

template <class Relation>
bool MatchOrder(const Unit& source, const Unit& operand) {
  return source.Kind() == operand.Kind() && Relation()(CompareUnits(source, operand), 0);
}

bool MatchBetween(const Unit& source, const Unit& operand) {
  const Unit& from = operand.At("From");
  const Unit& to = operand.At("To");
  if (from.Kind() != to.Kind())
    throw ModuleError(Code::InvalidPattern, Msg::PorRangeCheckFailed);
  return MatchOrder<std::greater_equal<>>(source, from) &&
         MatchOrder<std::less_equal<>>(source, to);
}

bool MatchIn(const Unit& source, const Unit& operand) {
  return ArrayIncludesUnit(operand, source);
}

bool MatchValueIn(const Unit& source, const Unit& operand) {
  return ArrayIncludesValue(operand, source);
}

bool MatchIntersection(const Unit& source, const Unit& operand) {
  const Array& elements = Require<Array>(source);
  Require<Array>(operand);
  return std::ranges::any_of(
      elements, [&](const Unit& element) { return ArrayIncludesValue(operand, element); });
}

bool MatchLike(const Unit& source, const Unit& operand) {
  const std::u16string& wildcard = Require<std::u16string>(operand);
  const auto isLike = [&](const Unit& unit) {
    const auto* text = unit.AsIf<std::u16string>();
    return text && Common::WildcardMatch(*text, wildcard);
  };
  return isLike(source) || (source.HasTrait(TraitName::Searchable) &&
                            std::ranges::any_of(GetArrayElements(source), isLike));
}

bool MatchDirectRelative(const Unit& source, const Unit& operand) {
  const std::u16string& prefix = Require<std::u16string>(operand);
  const auto* text = source.AsIf<std::u16string>();
  return text && text->starts_with(prefix);
}

template <const Name& Trait>
bool MatchTrait(const Unit& source, const Unit& operand) {
  return source.HasTraitWithValue(Trait, operand);
}

bool MatchSource(const Unit& source, const Unit& operand) {
  return operand.HasTrait(Condition::AnyValue) ? source.HasTrait(TraitName::Source)
                                               : MatchTrait<TraitName::Source>(source, operand);
}

bool MatchNot(const Unit& source, const Unit& operand) {
  return !MatchPattern(source, operand);
}

bool MatchOr(const Unit& source, const Unit& operand) {
  const auto alternatives = GetArrayElements(operand);
  return alternatives.empty() || std::ranges::any_of(alternatives, [&](const Unit& alternative) {
           return MatchPattern(source, alternative);
         });
}

constexpr std::pair<Name, Matcher> Matchers[] = {
    {Condition::AnyValue, MatchAny},
    {Condition::Between, MatchBetween},
    {Condition::DirectRelative, MatchDirectRelative},
    {Condition::EqualValue, CompareValues},
    {Condition::Greater, MatchOrder<std::greater<>>},
    {Condition::GreaterEqual, MatchOrder<std::greater_equal<>>},
    {Condition::HasIntersection, MatchIntersection},
    {Condition::In, MatchIn},
    {Condition::IncludedInArray, ArrayIncludesUnit},
    {Condition::Less, MatchOrder<std::less<>>},
    {Condition::LessEqual, MatchOrder<std::less_equal<>>},
    {Condition::Like, MatchLike},
    {Condition::Not, MatchNot},
    {Condition::Or, MatchOr},
    {Condition::ValueIn, MatchValueIn},
    {Condition::ValueIncludedInArray, ArrayIncludesValue},
    {TraitName::ForeignKey, MatchTrait<TraitName::ForeignKey>},
    {TraitName::Is, MatchTrait<TraitName::Is>},
    {TraitName::PrimaryKey, MatchTrait<TraitName::PrimaryKey>},
    {TraitName::Source, MatchSource},
};

Matcher GetPatternByName(Name name) {
  for (const auto& [condition, matcher] : Matchers) {
    if (condition == name)
      return matcher;
  }
  throw ModuleError(Code::InvalidPattern, Format(Msg::PorPatternNotRegistered, name));
}

bool MatchProperties(const Composite& source, const Composite& pattern) {
  return std::ranges::all_of(pattern, [&](const Property& wanted) {
    const Unit* value = source.Find(wanted.Name);
    return value && MatchPattern(*value, wanted.Value);
  });
}

}  // namespace

bool MatchPattern(const Unit& source, const Unit& pattern) {
  const Traits& conditions = pattern.GetTraits();
  if (conditions.empty() && !pattern.IsComposite())
    return pattern.IsNil() || CompareValues(source, pattern);
  if (source.Kind() != pattern.Kind())
    return false;

  for (const auto& [condition, operand] : conditions) {
    if (!GetPatternByName(condition)(source, operand))
      return false;
  }
  return !pattern.IsComposite() || MatchProperties(source.As<Composite>(), pattern.As<Composite>());
}

}  // namespace Por::Util
