#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "requests/wire/messages.h"
#include "requests/wire/rest.h"
#include "tests/support/fake_service/server/fault.h"

namespace Fake {

/// A call as its handler sees it.
struct Call {
  Ipc::CallMessage Message;
  /// Who logged on, and to which service.
  Ipc::Hello Caller;
  /// The connections of a server count from 1.
  unsigned Connection = 0;

  /// Set when the client cancels the call, the connection ends or the server stops. A handler that
  /// waits must wait for this too.
  std::stop_token Canceled;
  std::function<void(std::uint32_t percent)> ReportProgress;

  /// A handler sets this to have it happen in place of its answer.
  std::optional<Fault> Misbehave;
  /// Set by the service as the call comes, when its method is held then: the number of the
  /// method's release that the call waits for before its handler runs.
  std::optional<std::size_t> HeldUntilRelease;

  void WaitUntilCanceled() const;
};

/// The packet that answers a call. Copies share its bytes, which nothing changes, so that a handler
/// can give every call the same reply, made once, without copying it.
class Reply {
public:
  Reply(std::string packet) : Packet(std::make_shared<const std::string>(std::move(packet))) {}
  Reply(const char* packet) : Reply(std::string(packet)) {}

  Ipc::ByteView GetBytes() const { return Ipc::AsBytes(*Packet); }

private:
  std::shared_ptr<const std::string> Packet;
};

/// A request to a REST path, as its handler sees it.
struct RestCall {
  Ipc::RestMessage Message;
  Ipc::Hello Caller;
  unsigned Connection = 0;

  /// A handler sets this to have it happen in place of its answer.
  std::optional<Fault> Misbehave;
};

}  // namespace Fake
