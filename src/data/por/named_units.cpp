// The two sorted lists of named units: the properties of a composite and the traits of a unit.

#include <algorithm>
#include <iterator>
#include <utility>

#include "data/por/compare.h"
#include "data/por/name_compare.h"
#include "data/por/unit.h"

namespace Por {
namespace {

constexpr auto NameOf = [](const NamedUnit& item) -> Name { return item.Name; };

/// Up to so many properties, a name is looked for from the first.
constexpr std::size_t FewProperties = 16;

bool IsStrictlyAscending(const std::vector<Property>& properties) {
  return std::ranges::adjacent_find(properties, std::greater_equal(), NameOf) == properties.end();
}

/// Sorts pointers and then moves each property once: properties are large.
std::vector<Property> SortKeepingLast(std::vector<Property>& properties) {
  std::vector<Property*> order;
  order.reserve(properties.size());
  for (Property& property : properties)
    order.push_back(&property);
  std::ranges::sort(order, [](const Property* left, const Property* right) {
    const int byName = left->Name.compare(right->Name);
    return byName != 0 ? byName < 0 : left > right;
  });

  std::vector<Property> sorted;
  sorted.reserve(order.size());
  for (Property* property : order) {
    if (sorted.empty() || sorted.back().Name != property->Name)
      sorted.push_back(std::move(*property));
  }
  return sorted;
}

/// A property of a large composite, by halving. Apart from the scan of a small one, which then
/// needs fewer registers.
[[gnu::noinline]] const Unit* FindAmongMany(const std::vector<Property>& properties, Name name) {
  const auto place = std::ranges::lower_bound(properties, name, {}, NameOf);
  return place != properties.end() && place->Name == name ? &place->Value : nullptr;
}

}  // namespace

Composite::Composite(std::vector<Property> properties)
  : Properties(IsStrictlyAscending(properties) ? std::move(properties)
                                               : SortKeepingLast(properties)) {}

Composite::Composite(std::initializer_list<Property> properties)
  : Composite(std::vector<Property>(properties)) {}

void Composite::Order() {
  if (!IsStrictlyAscending(Properties))
    Properties = SortKeepingLast(Properties);
}

const Unit* Composite::Find(Name name) const {
  // Most composites are small, and a scan that compares lengths first reads few names.
  if (Properties.size() <= FewProperties) {
    for (const Property& property : Properties) {
      if (IsName(property.Name, name))
        return &property.Value;
    }
    return nullptr;
  }
  return FindAmongMany(Properties, name);
}

Unit* Composite::Find(Name name) {
  return const_cast<Unit*>(std::as_const(*this).Find(name));
}

Unit& Composite::Set(Name name, Unit value) {
  const auto place = std::ranges::lower_bound(Properties, name, {}, NameOf);
  if (place != Properties.end() && place->Name == name)
    return place->Value = std::move(value);
  return Properties.insert(place, Property{std::string(name), std::move(value)})->Value;
}

void Composite::Remove(Name name) {
  const auto named = std::ranges::equal_range(Properties, name, {}, NameOf);
  Properties.erase(named.begin(), named.end());
}

void Traits::Add(Name name, Unit value) {
  const auto named = std::ranges::equal_range(Items, name, {}, NameOf);
  if (std::ranges::find(named, value, &Trait::Value) != named.end())
    return;
  // The order of units is not transitive for every mix of composites and traits, so there is no
  // halving here. Stepping back from the end only past greater values keeps each trait not less
  // than the one before it, and so a run added in its stored order stays in that order: a tree
  // read from its bytes writes the same bytes again.
  auto place = named.end();
  while (place != named.begin() && Util::UnitLess(value, std::prev(place)->Value))
    --place;
  Items.insert(place, Trait{std::string(name), std::move(value)});
}

void Traits::Order() {
  // A list in the order that Add keeps, with no trait twice, is what adding its traits one by one
  // gives: each name not less than the one before, and within a name, each value not less than the
  // one before it and equal to none before it. Only another list is added again.
  const auto isAsAdded = [this](std::size_t index) {
    const Trait& trait = Items[index];
    const Trait& before = Items[index - 1];
    const int byName = before.Name.compare(trait.Name);
    if (byName != 0)
      return byName < 0;
    if (Util::UnitLess(trait.Value, before.Value))
      return false;
    for (std::size_t same = index; same-- > 0 && Items[same].Name == trait.Name;) {
      if (Items[same].Value == trait.Value)
        return false;
    }
    return true;
  };
  for (std::size_t index = 1; index < Items.size(); ++index) {
    if (isAsAdded(index))
      continue;
    std::vector<Trait> listed = std::move(Items);
    Items.clear();
    for (Trait& trait : listed)
      Add(trait.Name, std::move(trait.Value));
    return;
  }
}

std::size_t Traits::Remove(Name name) {
  const auto named = std::ranges::equal_range(Items, name, {}, NameOf);
  const std::size_t count = named.size();
  Items.erase(named.begin(), named.end());
  return count;
}

std::span<const Trait> Traits::Named(Name name) const {
  return std::ranges::equal_range(Items, name, {}, NameOf);
}

}  // namespace Por
