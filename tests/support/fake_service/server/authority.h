#pragma once

#include "platform/ipc/wire/tls_stream.h"

namespace Fake {

/// A fresh key with a self-signed X.509 certificate. It can stand in a handshake, and issue
/// tickets.
class Authority {
public:
  Authority();

  const Ipc::TlsIdentity& GetIdentity() const { return Identity; }
  const Ipc::Bytes& GetCertificate() const { return Identity.Certificate; }

  /// A certificate, good for a day, for an RSA public key in PKCS#1 DER form.
  Ipc::Bytes IssueTicket(Ipc::ByteView publicKey) const;

  bool HasIssued(Ipc::ByteView certificate) const;

private:
  Ipc::TlsIdentity Identity;
};

}  // namespace Fake
