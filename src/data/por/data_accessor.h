#pragma once

#include <string>

#include "data/por/unit.h"

// Reads a tree name by name, and postpones the complaint about a missing name until a value is
// wanted. It borrows the tree. For a path that is fixed, Unit::Get is shorter.

namespace Por {

class DataAccessor {
public:
  DataAccessor() = default;
  DataAccessor(const Unit& unit) : Resolved(&unit) {}
  explicit DataAccessor(const Unit* unit) : Resolved(unit) {}

  bool IsValid() const { return Resolved != nullptr; }
  /// Whether there is a unit, and it is not marked as unset.
  bool HasValue() const { return Resolved && !Resolved->HasTrait(TraitName::Nil); }

  /// A property or a map entry. One that is missing gives an invalid accessor, as do its children.
  DataAccessor Child(Name name) const;

  /// Throws Code::ElementNotFound, with the first name that was missing.
  const Unit& GetUnit() const;
  template <ValueType T>
  const T& Get() const {
    return GetUnit().As<T>();
  }

private:
  const Unit* Resolved = nullptr;
  std::string MissingName;
};

}  // namespace Por
