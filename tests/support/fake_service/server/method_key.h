#pragma once

#include <compare>
#include <cstdint>

#include "requests/binding/method.h"

namespace Fake {

/// Names a method, by its numbers or by its generated constant.
struct MethodKey {
  constexpr MethodKey(std::uint32_t componentId, std::uint32_t methodId)
    : ComponentId(componentId), MethodId(methodId) {}
  MethodKey(const Binding::MethodDescription& method)
    : MethodKey(method.Descriptor().ComponentId, method.Descriptor().MethodId) {}

  auto operator<=>(const MethodKey&) const = default;

  std::uint32_t ComponentId;
  std::uint32_t MethodId;
};

}  // namespace Fake
