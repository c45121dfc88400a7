#include "files/ssl/handles.h"

#include <new>

#include <openssl/x509.h>

namespace Network {

void SslDeleter::operator()(BIO* bio) const {
  BIO_free(bio);
}

void SslDeleter::operator()(EVP_PKEY* key) const {
  EVP_PKEY_free(key);
}

void SslDeleter::operator()(X509* certificate) const {
  X509_free(certificate);
}

KeyHandle Share(EVP_PKEY* key) {
  if (key && !EVP_PKEY_up_ref(key))
    throw std::bad_alloc();
  return KeyHandle(key);
}

X509Handle Share(X509* certificate) {
  if (certificate && !X509_up_ref(certificate))
    throw std::bad_alloc();
  return X509Handle(certificate);
}

}  // namespace Network
