#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Network {
class CertificateObject;
}

namespace Binding {

/// Whom to connect to, and as whom.
struct ConnectionParameters {
  /// "localhost" for this machine's Unix socket, else "name[:port]" for TLS. UTF-8.
  std::string Host;

  /// The logon of a plain connection.
  std::u16string UserName;
  std::u16string Password;

  /// The tickets of secure connections, with their keys, by service id.
  std::map<std::uint32_t, std::shared_ptr<Network::CertificateObject>> Certificates;

  /// The milliseconds that connecting may take; 0 is the usual limit.
  std::uint32_t Limit = 0;

  /// Accept and remember the host's certificate even if it is not the one seen before.
  bool RenewHashCache = false;

  /// Remember a certificate seen for the first time only when the caller says so: the status
  /// handler's certificate check is handed how (Network::ConnectionInfo::RememberCertificate), for
  /// when the caller has proven whom it has reached. One that differs from the one remembered is
  /// refused all the same.
  bool PinOnlyOnceProven = false;

  /// The host as errors quote it, as the line shows it; empty where no line gave it.
  std::u16string ShownHost;
};

}  // namespace Binding
