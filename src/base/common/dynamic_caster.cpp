#include "base/common/dynamic_caster.h"

#include <algorithm>

namespace Common {

void* InterfaceMap::Find(std::string_view typeName) const {
  const auto found = std::ranges::find(Entries, typeName, &decltype(Entries)::value_type::first);
  return found != Entries.end() ? found->second : nullptr;
}

void InterfaceMap::Register(const char* typeName, void* face) {
  if (!face)
    return;
  const std::string_view name(typeName);
  const auto found = std::ranges::find(Entries, name, &decltype(Entries)::value_type::first);
  if (found != Entries.end())
    found->second = face;
  else
    Entries.emplace_back(name, face);
}

}  // namespace Common
