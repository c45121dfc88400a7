#pragma once

#include "enterprise/common/por/unit.h"

// Reading a record's fields straight from its tree. A field that is not set may still be there: as
// Nil, or as a placeholder with the trait Nil. That of an error would read as success.

namespace Por {

inline bool IsSet(const Unit& field) {
  // Most fields have no traits at all.
  return !field.IsNil() && (field.GetTraits().empty() || !field.HasTrait(TraitName::Nil));
}

/// Null when the field is missing or not set.
inline const Unit* FindSet(const Unit& record, std::string_view path) {
  const Unit* field = record.Find(path);
  return field && IsSet(*field) ? field : nullptr;
}

/// Nothing when the field is missing, not set, or of another kind.
template <ValueType T>
std::optional<T> ReadSet(const Unit& record, std::string_view path) {
  const Unit* field = FindSet(record, path);
  return field && field->Is<T>() ? std::optional(field->As<T>()) : std::nullopt;
}

}  // namespace Por
