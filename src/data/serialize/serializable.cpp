#include "data/serialize/serializable.h"

namespace Serialization {

PolymorphRegistry& GetPolymorphRegistry() {
  static PolymorphRegistry registry;
  return registry;
}

std::unique_ptr<Serializable> CreatePolymorph(const PolymorphRegistry& registry,
                                              std::uint32_t classId) {
  const auto found = registry.find(classId);
  return found == registry.end() ? nullptr : found->second();
}

}  // namespace Serialization
