#pragma once

#include <type_traits>
#include <vector>

#include "requests/binding/request.h"

// What the generated request builders are made of.

namespace Binding::Detail {

struct ArgumentHolder {
  /// What is sent: the argument as it was when the request was built.
  std::shared_ptr<const void> Value;
  /// The caller's variable, for a result.
  void* Target = nullptr;
};

/// One holder for each of the method's parameters.
RequestPtr CreateRequest(const MethodDescription& method, std::vector<ArgumentHolder> arguments);

template <typename Argument>
ArgumentHolder Hold(Argument argument) {
  using Value = std::remove_cvref_t<Argument>;
  ArgumentHolder holder{std::make_shared<Value>(argument)};
  if constexpr (std::is_same_v<Argument, Value&>)
    holder.Target = &argument;
  return holder;
}

template <typename... Arguments>
RequestPtr MakeRequest(const Method<Arguments...>& method,
                       std::type_identity_t<Arguments>... arguments) {
  return CreateRequest(method, {Hold<Arguments>(arguments)...});
}

}  // namespace Binding::Detail
