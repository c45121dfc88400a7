// Between libcrypto's objects and their DER and PEM forms. Encoders throw `Common::Error`.

#pragma once

#include <string>

#include "files/ssl/handles.h"

namespace Network {

/// Null when `der` is no certificate; the reason is then in libcrypto's error queue.
X509Handle ParseCertificate(BytesView der);

Bytes CertificateToDer(const x509_st& certificate);
std::string CertificateToPem(const x509_st& certificate);

/// The key's traditional form (PKCS#1 for RSA).
Bytes PrivateKeyToDer(const evp_pkey_st& key);
Bytes PublicKeyToDer(const evp_pkey_st& key);
/// Not encrypted.
std::string PrivateKeyToPem(const evp_pkey_st& key);

}  // namespace Network
