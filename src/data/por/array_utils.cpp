#include "data/por/array_utils.h"

#include <algorithm>

#include "data/por/compare.h"
#include "data/por/errors.h"
#include "messages/por.h"

namespace Por {

std::span<const Unit> GetArrayElements(const Unit& unit) {
  if (const Array* elements = unit.AsIf<Array>())
    return *elements;
  return {};
}

const Unit* GetArrayElement(const Unit& unit, std::size_t index) {
  const Array* elements = unit.AsIf<Array>();
  if (!elements)
    return nullptr;
  if (index >= elements->size())
    throw ModuleError(Code::OutOfRange, Msg::PorOutOfRange);
  return &(*elements)[index];
}

bool ArrayIncludesUnit(const Unit& array, const Unit& probe) {
  return std::ranges::any_of(GetArrayElements(array),
                             [&](const Unit& element) { return element == probe; });
}

bool ArrayIncludesValue(const Unit& array, const Unit& probe) {
  return std::ranges::any_of(GetArrayElements(array), [&](const Unit& element) {
    return Util::CompareValues(element, probe);
  });
}

}  // namespace Por
