#include "definitions/type_registry/registry.h"

namespace Definitions {

const Core::ComponentInfo* FindComponent(std::uint32_t id) {
  for (const Core::ComponentInfo* component : Components()) {
    if (component->GetId() == id)
      return component;
  }
  return nullptr;
}

const Schema::RecordType* FindRecord(std::u16string_view typeName) {
  for (const Schema::RecordList domain : Records()) {
    for (const Schema::RecordType* record : domain) {
      if (record->Name == typeName)
        return record;
    }
  }
  return nullptr;
}

}  // namespace Definitions
