/*
 * Keeps untyped interface pointers by type name; Register drops a null, so a null from Find means
 * no entry.
 */
#include "core/common/dynamic_caster.h"

namespace Common {

void* InterfaceMap::Find(std::string_view typeName) const {
  const auto found = Entries.find(typeName);
  return found != Entries.end() ? found->second : nullptr;
}

void InterfaceMap::Register(std::string_view typeName, void* face) {
  if (face)
    Entries.insert_or_assign(std::string(typeName), face);
}

}  // namespace Common
