#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/network/ssl/certificate_object.h"
#include "platform/ipc/connection/connection.h"

namespace Ipc {

struct ConnectOptions {
  /// "localhost" for the Unix socket, else "name[:port]" for TLS. UTF-8.
  std::string Host;
  std::uint32_t ServiceId = 0;

  std::u16string UserName;
  std::u16string Password;
  /// Presented in place of a logon. It takes TLS to do so, even to "localhost".
  std::shared_ptr<const Network::CertificateObject> Ticket;

  bool RenewHashCache = false;
  /// Sees the DER form of a certificate that the hash cache has passed, on the connecting thread
  /// and before the logon is sent. It may throw to refuse it. Its time does not count towards the
  /// limit.
  std::function<void(const Bytes& certificate)> CheckCertificate;

  std::chrono::milliseconds TimeLimit = std::chrono::seconds(20);
  KeepAliveTimes KeepAlive;

  bool UsesLocalSocket() const;
};

/// Connects, checks who answers, and only then logs on. Throws Code::ConnectFailed, with the reason
/// as its cause.
std::unique_ptr<Connection> OpenConnection(const ConnectOptions& options);

}  // namespace Ipc
