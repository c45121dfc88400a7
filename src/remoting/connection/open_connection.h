#pragma once

#include <functional>
#include <memory>
#include <string>

#include "files/ssl/certificate_object.h"
#include "remoting/connection/connection.h"
#include "remoting/connection/hash_cache.h"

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
  /// Leaves a certificate that is new to the hash cache unremembered: CheckCertificate is handed
  /// the pins that are to hold it, for the caller to remember once it has proven whom it reached.
  /// A certificate other than one remembered is refused all the same.
  bool PinOnlyOnceProven = false;
  /// Sees the DER form of a certificate that the hash cache has passed, on the connecting thread
  /// and before the logon is sent, with the pins that are still to hold it (none unless
  /// PinOnlyOnceProven). It may throw to refuse it. Its time does not count towards the limit.
  std::function<void(const Bytes& certificate, const NewPins& unpinned)> CheckCertificate;

  std::chrono::milliseconds TimeLimit = std::chrono::seconds(20);
  KeepAliveTimes KeepAlive;

  bool UsesLocalSocket() const;

  /// The host as errors quote it, as the line shows it; empty where no line gave it.
  std::u16string ShownHost;
};

/// Connects, checks who answers, and only then logs on. Throws Code::ConnectFailed, with the reason
/// as its cause.
std::unique_ptr<Connection> OpenConnection(const ConnectOptions& options);

}  // namespace Ipc
