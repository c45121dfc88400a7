#include "data/por/compare.h"

#include <algorithm>
#include <compare>

namespace Por::Util {
namespace {

/// Calls `operation` with the values of two units of one kind.
template <class Operation>
auto WithValues(const Unit& left, const Unit& right, Operation operation) {
  return left.Accept([&]<class T>(const T& value) { return operation(value, *right.AsIf<T>()); });
}

/// Equality of values, with the test for children left open.
struct ValueComparator {
  bool (*ChildrenEqual)(const Unit&, const Unit&);

  template <class T>
  bool operator()(const T& left, const T& right) const {
    return left == right;
  }

  bool operator()(const Common::Error& left, const Common::Error& right) const {
    return CompareErrors(left, right) == 0;
  }

  bool operator()(const Array& left, const Array& right) const {
    return std::ranges::equal(left, right, ChildrenEqual);
  }

  bool operator()(const Composite& left, const Composite& right) const {
    return std::ranges::equal(left, right, [this](const Property& one, const Property& other) {
      return one.Name == other.Name && ChildrenEqual(one.Value, other.Value);
    });
  }
};

template <class T>
int Order(const T& left, const T& right) {
  if (left < right)
    return -1;
  return left == right ? 0 : 1;
}

int Order(const Common::Error& left, const Common::Error& right) {
  return CompareErrors(left, right);
}

int Order(const Array& left, const Array& right) {
  int order = Order(left.size(), right.size());
  for (std::size_t i = 0; order == 0 && i < left.size(); ++i)
    order = CompareUnits(left[i], right[i]);
  return order;
}

const Property* FirstUnmatched(const Composite& own, const Composite& other) {
  const Property* found = std::ranges::find_if(
      own, [&](const Property& property) { return !other.Find(property.Name); });
  return found == own.end() ? nullptr : found;
}

/// Looks from `likely` on first.
const Trait* FindEqual(std::span<const Trait> named, const Trait* likely, const Unit& value) {
  const Trait* const first = named.data();
  const Trait* const last = first + named.size();
  likely = std::clamp(likely, first, last);
  if (const Trait* found = std::ranges::find(likely, last, value, &Trait::Value); found != last)
    return found;
  const Trait* found = std::ranges::find(first, likely, value, &Trait::Value);
  return found != likely ? found : nullptr;
}

const Trait* FirstUnmatched(const Traits& own, const Traits& other) {
  // Both are sorted, so a match nearly always follows the one before it.
  const Trait* likely = other.begin();
  for (const Trait& trait : own) {
    const Trait* match = FindEqual(other.Named(trait.Name), likely, trait.Value);
    if (!match)
      return &trait;
    likely = match + 1;
  }
  return nullptr;
}

/// Orders two lists by the first item of each that the other lacks.
template <class List>
int OrderByUnmatched(const List& left, const List& right) {
  const NamedUnit* leftOnly = FirstUnmatched(left, right);
  const NamedUnit* rightOnly = FirstUnmatched(right, left);
  if (!leftOnly || !rightOnly)
    return Order(leftOnly != nullptr, rightOnly != nullptr);
  const int byName = Order(leftOnly->Name, rightOnly->Name);
  return byName != 0 ? byName : CompareUnits(leftOnly->Value, rightOnly->Value);
}

int Order(const Composite& left, const Composite& right) {
  int order = OrderByUnmatched(left, right);
  for (std::size_t i = 0; order == 0 && i < left.size(); ++i)
    order = CompareUnits(left.begin()[i].Value, right.begin()[i].Value);
  return order;
}

}  // namespace

bool Equal(const Unit& left, const Unit& right) {
  return &left == &right || (TraitsEqual(left, right) && CompareValues(left, right));
}

bool CompareValues(const Unit& left, const Unit& right) {
  return left.Kind() == right.Kind() && WithValues(left, right, ValueComparator{Equal});
}

bool EqualIgnoringTraits(const Unit& left, const Unit& right) {
  return left.Kind() == right.Kind() &&
         WithValues(left, right, ValueComparator{EqualIgnoringTraits});
}

bool TraitsIncluded(const Unit& first, const Unit& second) {
  return !FirstUnmatched(first.GetTraits(), second.GetTraits());
}

bool TraitsEqual(const Unit& left, const Unit& right) {
  // No trait occurs twice, so one direction is enough. Both would double the work at each level.
  return left.GetTraits().size() == right.GetTraits().size() && TraitsIncluded(left, right);
}

int CompareUnits(const Unit& left, const Unit& right) {
  if (&left == &right)
    return 0;
  const int byValue = CompareValueOrder(left, right);
  return byValue != 0 ? byValue : CompareTraits(left, right);
}

bool UnitLess(const Unit& left, const Unit& right) {
  return CompareUnits(left, right) < 0;
}

int CompareValueOrder(const Unit& left, const Unit& right) {
  if (left.Kind() != right.Kind())
    return Order(left.Kind(), right.Kind());
  return WithValues(left, right,
                    [](const auto& one, const auto& other) { return Order(one, other); });
}

int CompareTraits(const Unit& left, const Unit& right) {
  return OrderByUnmatched(left.GetTraits(), right.GetTraits());
}

}  // namespace Por::Util
