#pragma once

#include <string>
#include <vector>

#include "remoting/connection/endpoint.h"
#include "requests/wire/bytes.h"

namespace Ipc {

// Trust on first contact. The SHA-256 hash of each endpoint's certificate is kept in the user's
// configuration folder, in the file hash_cache/<name>_<port>: under the address that the
// connection reached (`address`, as GetPeerAddress gives it), and also under the endpoint's name
// when that is a name rather than an address. The address is keyed in one form, an IPv4 address
// reached through IPv6 ("::ffff:127.0.0.1") as the IPv4 address. So "127.1", "localhost",
// "[::ffff:7f00:1]" and "127.0.0.1" share one pin, and a name that comes to lead elsewhere still
// has to show its old certificate. A pin that older versions kept under the IPv6 form of an IPv4
// address counts as well.

/// The pins of an endpoint that are to hold a certificate that CheckPins has let pass: where it is
/// new, and everywhere when renewing.
class NewPins {
public:
  /// Writes them, and does nothing when there are none. Throws Code::HashCacheFailed.
  void Remember() const;

private:
  friend NewPins CheckPins(const Endpoint&, const std::string&, ByteView, bool);

  std::vector<std::u16string> Names;
  std::string Hash;
};

/// Throws Code::CertificateChanged unless `certificate` is the one remembered under every pin
/// that holds one, or `renew` is set. It writes nothing: the result says where the certificate is
/// to be remembered, so that a caller who has yet to prove whom it reached remembers it only then.
/// A hash that cannot be read throws Code::HashCacheFailed: without it, every contact would be a
/// first one. A pin is a regular file of its own: a folder, a pipe, a device, a link (symbolic,
/// whether it leads anywhere or not, or a second name of a file) is such a hash, refused before
/// anything is read from it.
NewPins CheckPins(const Endpoint& endpoint, const std::string& address, ByteView certificate,
                  bool renew);

/// Whether a certificate other than `certificate` is remembered under the endpoint as it is
/// written, where the pins that CheckPins gives remember it. It contacts nothing and writes
/// nothing. A hash that cannot be read throws Code::HashCacheFailed.
bool IsOtherCertificateRemembered(const Endpoint& endpoint, ByteView certificate);

}  // namespace Ipc
