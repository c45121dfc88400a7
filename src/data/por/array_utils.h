#pragma once

#include <span>

#include "data/por/unit.h"

// Reading a unit that may or may not be an array. Code that insists on one calls As<Array>().

namespace Por {

/// The elements of an array; none for any other kind.
std::span<const Unit> GetArrayElements(const Unit& unit);
inline std::size_t GetArraySize(const Unit& unit) {
  return GetArrayElements(unit).size();
}

/// Null when the unit is not an array. Throws Code::OutOfRange past the end of one.
const Unit* GetArrayElement(const Unit& unit, std::size_t index);

/// Whether an element equals the probe, traits included.
bool ArrayIncludesUnit(const Unit& array, const Unit& probe);
/// Whether an element has the value of the probe.
bool ArrayIncludesValue(const Unit& array, const Unit& probe);

/// An array of the items, each of which converts to a unit.
template <class Range>
Unit MakeArray(const Range& items) {
  return Array(std::begin(items), std::end(items));
}

/// The values of an array's elements. Throws for any other kind, of the array or of an element.
template <ValueType T>
std::vector<T> GetArrayValues(const Unit& array) {
  std::vector<T> values;
  values.reserve(GetArraySize(array));
  for (const Unit& element : array.As<Array>())
    values.push_back(element.As<T>());
  return values;
}

}  // namespace Por
