#include "tests/support/fake_service/server/authority.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "tests/support/fake_service/server/error_codes.h"

namespace Fake {
namespace {

using Ipc::Bytes;
using Ipc::ByteView;
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

constexpr const char* AuthorityName = "Fake service";
constexpr const char* TicketName = "Ticket";
constexpr long SecondsInDay = 24 * 60 * 60;

void Check(bool succeeded, Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  if (!succeeded)
    throw Common::Error(Code::CertificateFailed, "Failed to make a certificate.", where);
}

template <typename T>
Bytes Encode(int (*encode)(const T*, unsigned char**), const T* object) {
  const int size = encode(object, nullptr);
  Check(size > 0);
  Bytes der(size);
  unsigned char* cursor = der.data();
  encode(object, &cursor);
  return der;
}

Key ParsePrivateKey(ByteView der) {
  const unsigned char* cursor = der.data();
  return {d2i_AutoPrivateKey(nullptr, &cursor, std::ssize(der)), EVP_PKEY_free};
}

bool SetName(X509_NAME* name, const char* text) {
  return X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                    reinterpret_cast<const unsigned char*>(text), -1, -1, 0);
}

Bytes Certify(const char* subject, const Key& subjectKey, const Key& issuerKey) {
  const Certificate owner(X509_new(), X509_free);
  X509* certificate = owner.get();
  Check(certificate && subjectKey && issuerKey && X509_set_version(certificate, X509_VERSION_3) &&
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1) &&
        X509_gmtime_adj(X509_getm_notBefore(certificate), 0) &&
        X509_gmtime_adj(X509_getm_notAfter(certificate), SecondsInDay) &&
        SetName(X509_get_subject_name(certificate), subject) &&
        SetName(X509_get_issuer_name(certificate), AuthorityName) &&
        X509_set_pubkey(certificate, subjectKey.get()) &&
        X509_sign(certificate, issuerKey.get(), EVP_sha256()));
  return Encode(i2d_X509, certificate);
}

}  // namespace

Authority::Authority() {
  const Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free);
  Identity.Certificate = Certify(AuthorityName, key, key);
  Identity.PrivateKey = Encode(i2d_PrivateKey, key.get());
}

Bytes Authority::IssueTicket(ByteView publicKey) const {
  const unsigned char* cursor = publicKey.data();
  const Key key(d2i_PublicKey(EVP_PKEY_RSA, nullptr, &cursor, std::ssize(publicKey)),
                EVP_PKEY_free);
  return Certify(TicketName, key, ParsePrivateKey(Identity.PrivateKey));
}

bool Authority::HasIssued(ByteView certificate) const {
  const unsigned char* cursor = certificate.data();
  const Certificate parsed(d2i_X509(nullptr, &cursor, std::ssize(certificate)), X509_free);
  return parsed && X509_verify(parsed.get(), ParsePrivateKey(Identity.PrivateKey).get()) == 1;
}

}  // namespace Fake
