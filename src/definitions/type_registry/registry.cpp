#include "definitions/type_registry/registry.h"

namespace Definitions {

const Core::ComponentInfo* FindComponent(std::uint32_t id) {
  for (const Core::ComponentInfo* component : Components()) {
    if (component->GetId() == id)
      return component;
  }
  return nullptr;
}

}  // namespace Definitions
