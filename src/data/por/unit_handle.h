#pragma once

#include <string>

#include "data/por/unit.h"

// A handle on a place in a tree that is being built. The place need not exist: it is created, with
// its parents, when something is put there. A handle borrows the root and finds its place anew each
// time, so it stays good while the tree changes.
//
//   Unit pattern;
//   pattern["Details"]["Specific"] = u"Business";
//   pattern["State"].MatchTraitPattern(MakeValueInConstraint(states));

namespace Por {

class UnitHandle {
public:
  explicit UnitHandle(Unit& root) : Root(root) {}
  UnitHandle(const UnitHandle&) = default;

  /// The handle of a property. A text that starts with '.' is a whole path instead of one name.
  UnitHandle operator[](Name name) const;

  /// Whether there is a unit at the place. A root that is a bare Nil does not count as one.
  bool IsValid() const { return Resolve() != nullptr; }
  const std::string& GetPath() const { return Path; }

  /// Both throw when the place does not exist.
  Unit& GetUnit() const;
  Array& AsArray() const;

  /// Adds or replaces the unit, and returns it.
  Unit& Put(Unit value) const;
  // Assigning to a handle writes at its place, as assigning to a reference does; the handle itself
  // never changes. NOLINTBEGIN(misc-unconventional-assign-operator)
  Unit& operator=(Unit value) const { return Put(std::move(value)); }
  /// Copies the unit of the source, or removes this one when the source has none.
  const UnitHandle& operator=(const UnitHandle& source) const;
  // NOLINTEND(misc-unconventional-assign-operator)
  /// Removes the unit, if there is one.
  void Clear() const;

  /// Both throw when the place does not exist, except that an empty tree simply has no trait.
  bool HasTrait(Name name) const;
  void AddTrait(Name name, Unit value = {}) const;

  /// Writes a condition at the place, creating it if need be.
  void MatchTraitPattern(ValueConstraint constraint) const;

private:
  bool HasRoot() const;
  Unit* Resolve() const;
  Unit& GetTraitOwner(Name trait) const;

  Unit& Root;
  std::string Path;
};

}  // namespace Por
