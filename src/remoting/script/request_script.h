#pragma once

#include <memory>
#include <utility>

#include "requests/access/script.h"
#include "requests/wire/messages.h"

namespace Binding {

class Request;

/// A request as data, for a service to carry out later: what a call would send, and nothing that
/// points back to the caller. docs/wire.md gives its elements.
class RequestScript final : public Core::Script {
public:
  static constexpr std::uint32_t ClassID = 1;

  RequestScript() = default;
  explicit RequestScript(Ipc::CallMessage call) : Call(std::move(call)) {}

  const Ipc::CallMessage& GetCall() const { return Call; }
  std::unique_ptr<RequestScript> Clone() const { return std::make_unique<RequestScript>(*this); }

  void Serialize(Serialization::Serializer& out) const override;
  /// Every element must be there; a failure leaves the script as it was.
  void Deserialize(Serialization::Deserializer& in) override;
  std::uint32_t GetClassID() const override { return ClassID; }

private:
  Ipc::CallMessage Call;
};

/// The caller keeps its request. Throws Common::Error if that cannot be written.
std::unique_ptr<RequestScript> MakeRequestScript(const Request& request);

}  // namespace Binding
