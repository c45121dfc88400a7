#pragma once

#include <string>
#include <string_view>

#include <openssl/pem.h>

#include "files/ssl/certificate_object.h"
#include "files/ssl/encoding.h"

namespace Network {

/// Self-signed, for "/O=Example/CN=vault", made and inspected with the openssl tool.
inline const std::string VaultPem = R"(-----BEGIN CERTIFICATE-----
MIIB4jCCAYmgAwIBAgIUeA358G6E7n77JZqB1lOA9JpDSVYwCgYIKoZIzj0EAwIw
IjEQMA4GA1UECgwHRXhhbXBsZTEOMAwGA1UEAwwFdmF1bHQwIBcNMjYxMjI2MTcw
NTM5WhgPMjEyNjEyMDIxNzA1MzlaMCIxEDAOBgNVBAoMB0V4YW1wbGUxDjAMBgNV
BAMMBXZhdWx0MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEd/c3y9oSyrsAA4fA
aktoZ1WqYyf/i0r3SrbonVkzROFG9E0J++kjvjsi1SM86aWRgbFusprL1h0R4qNc
Nsk3iKOBmjCBlzAdBgNVHQ4EFgQUxwH7hoN3YjGJozV128WDUWc41J4wHwYDVR0j
BBgwFoAUxwH7hoN3YjGJozV128WDUWc41J4wDwYDVR0TAQH/BAUwAwEB/zAuBgNV
HREEJzAlgg12YXVsdC5leGFtcGxlhwQKAAABgg5iYWNrdXAuZXhhbXBsZTAUBglg
hkgBhvhCAQ0EBxYFaGVsbG8wCgYIKoZIzj0EAwIDRwAwRAIgdpU2Yg3XGs2/iffD
jhSsLgU/3ZzMsFmPjPKIAzcrq+kCIFDjPQw6MC556oHFNmDTD/htpv9Rq7xXY7Bp
durCVbLV
-----END CERTIFICATE-----
)";
inline const std::string VaultHash = "223876E22DF1631EEAD0D025BDA612280FF09CF4";

inline X509Handle ReadVault() {
  const BioHandle bio(BIO_new_mem_buf(VaultPem.c_str(), -1));
  return X509Handle(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
}

/// The vault's certificate as `change` leaves it, for a fresh key that comes with it.
template <typename Change>
CertificateObject Reissue(Change change) {
  X509Handle certificate = ReadVault();
  KeyHandle key(EVP_EC_gen("P-256"));
  change(certificate.get());
  X509_set_pubkey(certificate.get(), key.get());
  X509_sign(certificate.get(), key.get(), EVP_sha256());
  return CertificateObject(ParseCertificate(CertificateToDer(*certificate)), std::move(key));
}

inline CertificateObject Reissue() {
  return Reissue([](X509*) {});
}

inline std::string PemOf(const CertificateObject& certificate) {
  const Bytes pem = certificate.GetCertificate(CertificateObject::Format::Pem);
  return {pem.begin(), pem.end()};
}

}  // namespace Network
