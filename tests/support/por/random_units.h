/*
 * Builds a random tree by recursion, drawing its choices from the caller's generator, so that the
 * same seed gives the same tree again within one build. The kind is drawn first, the factory
 * creates a unit of it, and a visitor fills in the value according to its type. Children and
 * traits come from the same function with a depth one lower.
 */
#pragma once

#include <random>
#include <string>

#include "data/por/unit.h"
#include "data/por/unit_factory.h"

namespace Testing {

/// A tree of all kinds, with traits, for testing round trips. Its texts are well-formed and its
/// doubles have few digits, so that every format can carry it.
inline Por::Unit RandomUnit(std::mt19937& random, int depth = 4) {
  // Gives 0 to limit - 1, so limit must not be 0.
  const auto below = [&](std::size_t limit) { return random() % limit; };
  const auto name = [&] {
    constexpr const char* Names[] = {"a", "B", "ID", "a.b", "é", "AVeryLongPropertyNameIndeed"};
    return Names[below(std::size(Names))];
  };
  const auto text = [&] {
    constexpr const char16_t* Pieces[] = {u"x", u" ", u"<&>", u"\"", u"é", u"😀"};
    std::u16string result;
    for (auto count = below(6); count > 0; --count)
      result += Pieces[below(std::size(Pieces))];
    return result;
  };
  // Returns 0 at depth 0, which ends the recursion: containers there stay empty and no traits are
  // added. Above that it gives 0 to 4.
  const auto children = [&] { return depth > 0 ? below(5) : 0; };

  using Por::ValueKind;
  const ValueKind container = below(2) ? ValueKind::Array : ValueKind::Composite;
  // One time in three the kind is a container for certain, so that trees branch more often than an
  // even draw would make them. The cast relies on the kinds being numbered from 0 without gaps.
  const ValueKind kind = below(3) ? ValueKind(below(Por::ValueKindCount)) : container;
  Por::Unit unit = Por::GetPorViewUnitFactory().Create(kind);
  unit.Accept([&]<class T>(T& value) {
    // Has to come before the integral branch, which would accept bool too.
    if constexpr (std::same_as<T, bool>) {
      value = below(2);
    } else if constexpr (std::integral<T>) {
      // Cuts a 64-bit draw to the width of T, so large and negative values turn up as well.
      value = static_cast<T>(std::uniform_int_distribution<std::uint64_t>()(random));
    } else if constexpr (std::same_as<T, double>) {
      // Eighths are exact in binary and need at most three decimals: 13 / 8.0 is 1.625.
      value = static_cast<std::int32_t>(random()) / 8.0;
    } else if constexpr (std::same_as<T, Por::Blob>) {
      for (auto count = below(8); count > 0; --count)
        value.push_back(static_cast<std::uint8_t>(random()));
    } else if constexpr (std::same_as<T, Common::Guid>) {
      value = {static_cast<std::uint32_t>(random()), 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    } else if constexpr (std::same_as<T, std::u16string>) {
      value = text();
    } else if constexpr (std::same_as<T, Common::Error>) {
      // Each turn nests the error made so far in a new one, so two turns give a chain. Codes run
      // from 1 to 100.
      for (auto count = below(3); count > 0; --count)
        value = Common::Error(1 + below(100), text()).SetNested(value);
    } else if constexpr (std::same_as<T, Por::Array>) {
      for (auto count = children(); count > 0; --count)
        value.push_back(RandomUnit(random, depth - 1));
    } else if constexpr (std::same_as<T, Por::Composite>) {
      // The names come from a list of six, so one composite may be given the same name twice.
      for (auto count = children(); count > 0; --count)
        value.Set(name(), RandomUnit(random, depth - 1));
    }
  });
  // The halving rounds down, so a unit gets 0 to 2 traits.
  for (auto count = children() / 2; count > 0; --count)
    unit.AddTrait(name(), RandomUnit(random, depth - 1));
  return unit;
}

}  // namespace Testing
