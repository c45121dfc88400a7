#include "files/ssl/encoding.h"

#include <algorithm>

#include <openssl/pem.h>

#include "files/ssl/error.h"
#include "messages/network_ssl.h"

namespace Network {

using Common::Error;

namespace {

Bytes KeyToDer(const EVP_PKEY& key, int (*encode)(const EVP_PKEY*, unsigned char**)) {
  Bytes der(std::max(encode(&key, nullptr), 0));
  unsigned char* out = der.data();
  if (der.empty() || encode(&key, &out) < 1)
    throw Error(Code::CannotEncodeKey).SetNested(GetSslErrors("Failed to serialize key!"));
  return der;
}

BioHandle CreateMemoryBio() {
  BioHandle bio(BIO_new(BIO_s_mem()));
  if (!bio)
    throw Error(Code::Failed, Msg::SslMemoryBufferFailed);
  return bio;
}

std::string ContentOf(BIO& bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(&bio, &data);
  if (size < 1)
    throw Error(Code::Failed, Msg::SslMemoryBufferEmpty);
  return {data, static_cast<std::size_t>(size)};
}

}  // namespace

X509Handle ParseCertificate(BytesView der) {
  const unsigned char* in = der.data();
  return X509Handle(d2i_X509(nullptr, &in, std::ssize(der)));
}

Bytes CertificateToDer(const X509& certificate) {
  const int size = i2d_X509(&certificate, nullptr);
  if (size < 1) {
    throw Error(Code::CannotEncodeCertificate)
        .SetNested(GetSslErrors("Failed to serialize certifiate!"));
  }
  Bytes der(size);
  unsigned char* out = der.data();
  if (i2d_X509(&certificate, &out) < 1) {
    throw Error(Code::CannotEncodeCertificate)
        .SetNested(GetSslErrors("Failed to serialize certificate!"));
  }
  return der;
}

std::string CertificateToPem(const X509& certificate) {
  const BioHandle bio = CreateMemoryBio();
  if (!PEM_write_bio_X509(bio.get(), &certificate))
    throw Error(Code::CannotEncodeCertificate);
  return ContentOf(*bio);
}

Bytes PrivateKeyToDer(const EVP_PKEY& key) {
  return KeyToDer(key, i2d_PrivateKey);
}

Bytes PublicKeyToDer(const EVP_PKEY& key) {
  return KeyToDer(key, i2d_PublicKey);
}

std::string PrivateKeyToPem(const EVP_PKEY& key) {
  const BioHandle bio = CreateMemoryBio();
  if (!PEM_write_bio_PrivateKey(bio.get(), &key, nullptr, nullptr, 0, nullptr, nullptr))
    throw GetSslErrors("Failed to dump PrivateKey to BIO!");
  return ContentOf(*bio);
}

}  // namespace Network
