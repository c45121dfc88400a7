#pragma once

#include <tuple>
#include <type_traits>
#include <vector>

#include "requests/access/script.h"
#include "requests/binding/method.h"
#include "requests/wire/messages.h"

namespace Fake {

/// The arguments of a call, in the order of the method's parameters.
template <typename... Arguments>
using ArgumentsOf = std::tuple<std::remove_cvref_t<Arguments>...>;

namespace Detail {
void ReadArguments(const Binding::MethodDescription& method, const Ipc::CallMessage& message,
                   std::span<void* const> arguments);
const Ipc::CallMessage& GetCall(const Core::Script* script);
}  // namespace Detail

/// Throws Common::Error unless the message is a well-formed call of the method.
template <typename... Arguments>
ArgumentsOf<Arguments...> Decode(const Binding::Method<Arguments...>& method,
                                 const Ipc::CallMessage& message) {
  ArgumentsOf<Arguments...> values;
  const auto read = [&](auto&... value) {
    Detail::ReadArguments(method, message, std::vector<void*>{&value...});
  };
  std::apply(read, values);
  return values;
}

/// The same for the script of a task.
template <typename... Arguments>
ArgumentsOf<Arguments...> Decode(const Binding::Method<Arguments...>& method,
                                 const Core::Script* script) {
  return Decode(method, Detail::GetCall(script));
}

}  // namespace Fake
