#include "core/common/dynamic_caster.h"

namespace Common {

void* DynamicCasterImpl::CastTo(std::string_view typeName) {
  const auto found = Interfaces.find(typeName);
  return found != Interfaces.end() ? found->second : nullptr;
}

void DynamicCasterImpl::RegisterInterface(std::string_view typeName, void* face) {
  if (face)
    Interfaces.insert_or_assign(std::string(typeName), face);
}

}  // namespace Common
