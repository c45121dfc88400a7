#pragma once

#include <memory>

#include "files/ssl/certificate_object.h"
#include "requests/wire/bytes.h"

namespace Fake {

/// A fresh key with a self-signed X.509 certificate. It can stand in a handshake, and issue
/// tickets.
class Authority {
public:
  Authority();

  const Network::CertificateObject& GetIdentity() const { return *Identity; }
  /// In DER form.
  Ipc::Bytes GetCertificate() const { return Identity->GetCertificate(); }

  /// A certificate, good for a day, for an RSA public key in PKCS#1 DER form.
  Ipc::Bytes IssueTicket(Ipc::ByteView publicKey) const;

  bool HasIssued(Ipc::ByteView certificate) const;

private:
  std::shared_ptr<const Network::CertificateObject> Identity;
};

}  // namespace Fake
