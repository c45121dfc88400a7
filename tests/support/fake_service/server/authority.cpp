#include "tests/support/fake_service/server/authority.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "files/ssl/encoding.h"
#include "files/ssl/error.h"

namespace Fake {
namespace {

using Ipc::Bytes;
using Ipc::ByteView;
using Network::KeyHandle;
using Network::X509Handle;

constexpr const char* AuthorityName = "Fake service";
constexpr const char* TicketName = "Ticket";
constexpr long SecondsInDay = 24L * 60 * 60;

bool SetName(X509_NAME* name, const char* text) {
  return X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                    reinterpret_cast<const unsigned char*>(text), -1, -1, 0);
}

X509Handle Certify(const char* subject, EVP_PKEY* subjectKey, EVP_PKEY* issuerKey) {
  X509Handle owner(X509_new());
  X509* certificate = owner.get();
  const bool made = certificate && subjectKey && X509_set_version(certificate, X509_VERSION_3) &&
                    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1) &&
                    X509_gmtime_adj(X509_getm_notBefore(certificate), 0) &&
                    X509_gmtime_adj(X509_getm_notAfter(certificate), SecondsInDay) &&
                    SetName(X509_get_subject_name(certificate), subject) &&
                    SetName(X509_get_issuer_name(certificate), AuthorityName) &&
                    X509_set_pubkey(certificate, subjectKey) &&
                    X509_sign(certificate, issuerKey, EVP_sha256());
  if (!made)
    throw Network::GetSslErrors("Failed to make a certificate");
  return owner;
}

}  // namespace

Authority::Authority() {
  KeyHandle key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  X509Handle certificate = Certify(AuthorityName, key.get(), key.get());
  Identity = std::make_shared<Network::CertificateObject>(std::move(certificate), std::move(key));
}

Bytes Authority::IssueTicket(ByteView publicKey) const {
  const unsigned char* cursor = publicKey.data();
  const KeyHandle key(d2i_PublicKey(EVP_PKEY_RSA, nullptr, &cursor, std::ssize(publicKey)));
  return Network::CertificateToDer(
      *Certify(TicketName, key.get(), Identity->GetNativePrivateKey()));
}

bool Authority::HasIssued(ByteView certificate) const {
  const X509Handle parsed = Network::ParseCertificate(certificate);
  return parsed && X509_verify(parsed.get(), Identity->GetNativePrivateKey()) == 1;
}

}  // namespace Fake
