#pragma once

#include <optional>

#include "tests/support/fake_service/server/authority.h"
#include "tests/support/fake_service/server/call.h"

namespace Fake {

/// What a Server leaves to its owner. It is called on many threads at once; a Common::Error that it
/// throws goes to the client as a Failure frame.
class Backend {
public:
  /// Whose certificate to show in the next handshake.
  virtual Authority GetAuthority() = 0;

  /// `certificate` is the one the client proved in the handshake, if any.
  virtual void Admit(const Ipc::Hello& hello, Ipc::ByteView certificate) = 0;

  virtual Ipc::VersionRange GetVersions(std::uint32_t componentId) = 0;

  /// Hears of the calls of a connection in the order they came, and may mark the call for its
  /// answer. It must not block.
  virtual void OnCall(Call& call) = 0;

  /// Gives the reply packet. Each call has a thread of its own for this.
  virtual Reply Answer(Call& call) = 0;

  /// Hears that the call is done with: its answer has been sent, or dropped where the connection
  /// no longer takes it.
  virtual void OnAnswered(const Call& call) = 0;

  /// Gives the answer to a REST request, on a thread of its own.
  virtual Ipc::RestResponse AnswerRest(RestCall& call) = 0;

  /// Asked before each frame but a Pong is sent.
  virtual std::optional<Fault> NextFault() = 0;

protected:
  ~Backend() = default;
};

}  // namespace Fake
