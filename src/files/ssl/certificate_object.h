#pragma once

#include <optional>
#include <string>
#include <utility>

#include "files/ssl/key_data.h"
#include "files/ssl/uri.h"

namespace Network {

/// An X.509 certificate, with its private key and its issuers where they are known.
/// Failures are thrown as `Common::Error`, with the codes of "files/ssl/error.h".
class CertificateObject {
public:
  enum class Format { Der = 0, Pem = 1 };

  /// In milliseconds since 1970 UTC.
  struct Validity {
    std::int64_t NotBefore = 0;
    std::int64_t NotAfter = 0;
  };

  /// The short name, and the content after its first two bytes, up to a NUL.
  using Extension = std::pair<std::string, std::string>;

  /// `certificate` is not null. `verificationResult` is one of libcrypto's X509_V_ codes.
  explicit CertificateObject(X509Handle certificate, KeyHandle privateKey = nullptr,
                             std::optional<Uri> origin = {}, long verificationResult = 0);

  /// A copy without the chain and the verification result.
  CertificateObject Clone() const;

  /// The subject's common name, or else its unit, organisation or e-mail address; may be empty.
  std::u16string GetDisplayName() const;
  /// In the one-line form, "/O=Example/CN=host", cut at 255 characters.
  std::u16string GetSubjectName() const;
  std::u16string GetIssuerName() const;
  /// The DNS names. None at all if one of them hides a NUL.
  std::vector<std::u16string> GetSubjectAltNames() const;
  Validity GetValidity() const;
  std::vector<Extension> GetExtensions() const;
  /// -1 when the key cannot be read.
  int GetPublicKeyBits() const;

  bool IsSelfIssued() const;
  /// These two only tell the verification result that the object was made with.
  bool IsVerified() const;
  bool IsTimeInvalid() const;

  /// The PEM form is followed by the private key, unencrypted, if there is one.
  Bytes GetCertificate(Format format = Format::Der) const;
  /// The SHA-1 hash of the DER form, as bytes and as 40 upper-case hexadecimal digits.
  Bytes GetHash() const;
  std::u16string GetHashText() const;

  bool HasPrivateKey() const { return PrivateKey != nullptr; }
  KeyData GetPrivateKey() const;

  /// Where the certificate was read from.
  const std::optional<Uri>& GetOrigin() const { return Origin; }
  /// The URI that finds this very certificate again. Throws without an origin.
  std::u16string Path() const;

  /// The certificates that were added, in that order.
  const std::vector<CertificateObject>& GetChainOfTrust() const { return Chain; }
  void AddToChain(BytesView der);

  /// For handing to libssl; still owned by this object. The key may be null.
  x509_st* GetNativeCertificate() const { return Certificate.get(); }
  evp_pkey_st* GetNativePrivateKey() const { return PrivateKey.get(); }

private:
  X509Handle Certificate;
  KeyHandle PrivateKey;
  std::optional<Uri> Origin;
  long VerificationResult;
  std::vector<CertificateObject> Chain;
};

/// Both throw `Code::Ssl` for bytes that do not parse. An empty key counts as none.
CertificateObject CreateCertificateObject(BytesView der);
CertificateObject CreateCertificateObject(BytesView der, const KeyData& privateKey);

}  // namespace Network
