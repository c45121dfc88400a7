/*
 * Refuses a certificate whose key or signature offers less than `MinSecurityBits`. `FindWeakness`
 * looks at the key first and then at the signature, and describes the first shortcoming that it
 * finds; `RequireStrongCertificate` turns that text into an error that names the host.
 */
#include "remoting/connection/certificate_strength.h"

#include <openssl/objects.h>
#include <openssl/x509.h>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "messages/ipc.h"
#include "requests/wire/errors.h"

namespace Ipc {
namespace {

/// The short name of an algorithm, or its number.
std::u16string NameOf(int nid) {
  const char* name = OBJ_nid2sn(nid);
  return name ? Common::Utf8ToUtf16(name) : Common::Format(u"{0}", nid);
}

/// Empty when it is strong enough.
std::u16string FindWeakness(const X509& certificate) {
  const EVP_PKEY* key = X509_get0_pubkey(&certificate);
  if (!key)
    return Messages::GetText(Msg::IpcCertificateKeyUnreadable);
  // Security bits measure strength, not length: OpenSSL rates a 2048-bit RSA key at 112 and a
  // P-256 key at 128.
  if (const int bits = EVP_PKEY_get_security_bits(key); bits < MinSecurityBits) {
    // The type name may be null, in which case the name is looked up by the key's numeric id.
    const char* type = EVP_PKEY_get0_type_name(key);
    return Format(Msg::IpcCertificateKeyWeak,
                  type ? Common::Utf8ToUtf16(type) : NameOf(EVP_PKEY_get_base_id(key)),
                  EVP_PKEY_get_bits(key), bits, MinSecurityBits);
  }
  int digest = NID_undef;
  int bits = 0;
  // The cast is needed because OpenSSL declares this parameter as non-const.
  if (!X509_get_signature_info(const_cast<X509*>(&certificate), &digest, nullptr, &bits, nullptr))
    return Messages::GetText(Msg::IpcCertificateSignatureUnknown);
  if (bits < MinSecurityBits)
    return Format(Msg::IpcCertificateSignatureWeak, NameOf(digest), bits, MinSecurityBits);
  return {};
}

}  // namespace

void RequireStrongCertificate(std::string_view host, const X509& certificate) {
  const std::u16string weakness = FindWeakness(certificate);
  if (!weakness.empty()) {
    throw Error(Code::WeakCertificate,
                Format(Msg::IpcCertificateWeak, Common::Utf8ToUtf16(host), weakness));
  }
}

}  // namespace Ipc
