#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/common/error.h"
#include "requests/binding/method.h"

// The service's side of a call.

namespace Testing {

/// Serves one method.
struct Stub {
  const Binding::RequestDescriptor* Descriptor = nullptr;
  /// Turns the packet of a request into that of its reply.
  std::function<std::string(std::string_view requestPacket)> Serve;
};

/// The reply of a method. `arguments` holds one value for each parameter.
std::string WriteReply(const Binding::MethodDescription& method, const Common::Error& result,
                       std::span<void* const> arguments);

/// A reply that holds only its result.
std::string MakeReplyPacket(const Binding::RequestDescriptor& call, const Common::Error& result);

/// Reads the request into `arguments`, one for each parameter, calls `handle` and writes the reply.
/// A request that cannot be read, or an error that `handle` throws, becomes the reply's result.
std::string ServeRequest(const Binding::MethodDescription& method, std::string_view requestPacket,
                         std::span<void* const> arguments, const std::function<void()>& handle);

/// Serves the method by a handler that takes the parameters of its request builder and writes to
/// the results among them. It fails the call by throwing or returning a Common::Error.
///
///     MakeStub(MessageProcessor::Process, [](const CommandMessage& message, Guid& activity) {
///       activity = message.Command;
///     });
template <typename... Arguments, typename Handler>
Stub MakeStub(const Binding::Method<Arguments...>& method, Handler handler) {
  using Values = std::tuple<std::remove_cvref_t<Arguments>...>;
  auto serve = [&method, handler = std::move(handler)](std::string_view packet) mutable {
    Values values;
    const auto addresses =
        std::apply([](auto&... value) { return std::vector<void*>{&value...}; }, values);
    return ServeRequest(method, packet, addresses, [&] {
      if constexpr (std::is_void_v<decltype(std::apply(handler, values))>)
        std::apply(handler, values);
      else
        std::apply(handler, values).ThrowIfFailed();
    });
  };
  return {&method.Descriptor(), std::move(serve)};
}

/// Answers every call of the method with `result`.
Stub MakeFailingStub(const Binding::MethodDescription& method, Common::Error result);

}  // namespace Testing
