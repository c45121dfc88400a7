#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "tests/support/fake_service/contradiction.h"
#include "tests/support/fake_service/decode.h"
#include "tests/support/fake_service/echo.h"
#include "tests/support/fake_service/server/packet_service.h"
#include "tests/support/stubs/stub.h"

namespace Fake {

/// A service for tests and demonstrations. It answers as it is told to and carries nothing out.
///
///     service.Handle(MessageProcessor::Process, [&](const CommandMessage&, Guid& activity) {
///       activity = id;
///     });
///     ...
///     const auto [message, activity] = service.GetCalls(MessageProcessor::Process).at(0);
///
/// See PacketService for listening, logons, holding replies and faults.
class FakeService : public PacketService {
public:
  /// From now on this process can read the request scripts inside tasks.
  FakeService();

  /// The handler takes the parameters of the method's request builder, after a `Call&` if it wants
  /// one, and writes to the results among them. It fails the call by throwing or returning an
  /// error.
  template <typename... Arguments, typename Handler>
  void Handle(const Binding::Method<Arguments...>& method, Handler handler) {
    OfferVersion(method.Descriptor());
    HandlePackets(method, [&method, handler = std::move(handler), contradicter = Contradicting,
                           echoing = Echoing](Call& call) mutable {
      const auto typed = [&](auto&... arguments) -> Common::Error {
        Common::Error result;
        if constexpr (std::is_invocable_v<Handler&, decltype(arguments)...>)
          result = Run(handler, arguments...);
        else
          result = Run(handler, call, arguments...);
        const std::array<void*, sizeof...(arguments)> addresses{
            const_cast<void*>(static_cast<const void*>(&arguments))...};
        if (!result)
          RewriteResults(*contradicter, method, addresses);
        if (echoing->Get() != Echo::None)
          result = EchoRequest(*echoing, call, method, addresses, std::move(result));
        return result;
      };
      return Testing::MakeStub(method, typed).Serve(call.Message.Packet);
    });
  }

  /// Answers with success, and with each result as it was sent.
  template <typename... Arguments>
  void Succeed(const Binding::Method<Arguments...>& method) {
    Handle(method, [](const auto&...) {});
  }

  void Fail(const Binding::MethodDescription& method, Common::Error result);
  void Fail(const Binding::MethodDescription& method, Common::ErrorCode code);

  /// From now on the results of every call, of the handlers given before and after, contradict
  /// themselves so. The rows of views are the data model's to rewrite, which asks for this.
  void Contradict(Contradiction how) { Contradicting->Set(how); }
  std::shared_ptr<Contradicter> GetContradicter() const { return Contradicting; }

  /// From now on the calls of the handlers given before and after give back what they were sent,
  /// as `how` says. With Echo::InErrors every call that fails, or whose request holds a secret
  /// (HoldsSecret), fails with an error that quotes each text of its request in each spelling in
  /// which a service may read it (EchoRequest), the error of the handler, if any, as its last
  /// cause. With Echo::InAnswers each answers as its handler does, with the secrets that its
  /// connection has carried in the free-text fields of its results, the rows of views among them
  /// (EchoInFreeText). Calls failed by Fail stay as they are.
  void EchoSecrets(Echo how = Echo::InErrors) { Echoing->Set(how); }

  /// The calls of the method that have come, oldest first.
  template <typename... Arguments>
  std::vector<ArgumentsOf<Arguments...>> GetCalls(const Binding::Method<Arguments...>& method) {
    std::vector<ArgumentsOf<Arguments...>> calls;
    for (const Ipc::CallMessage& message : GetMessages(method))
      calls.push_back(Decode(method, message));
    return calls;
  }

private:
  template <typename Handler, typename... Arguments>
  static Common::Error Run(Handler& handler, Arguments&... arguments) {
    if constexpr (std::is_void_v<std::invoke_result_t<Handler&, Arguments&...>>) {
      handler(arguments...);
      return {};
    } else {
      return handler(arguments...);
    }
  }

  /// Rewrites the results among the arguments, one for each parameter of the method.
  static void RewriteResults(Contradicter& contradicter, const Binding::MethodDescription& method,
                             std::span<void* const> arguments);

  /// The result of a call, echoed as `memory` says: where it fails or its request holds a secret,
  /// or in its results.
  static Common::Error EchoRequest(EchoMemory& memory, const Call& call,
                                   const Binding::MethodDescription& method,
                                   std::span<void* const> arguments, Common::Error result);

  void OfferVersion(const Binding::RequestDescriptor& method);

  std::shared_ptr<Contradicter> Contradicting = std::make_shared<Contradicter>();
  std::shared_ptr<EchoMemory> Echoing = std::make_shared<EchoMemory>();
};

}  // namespace Fake
