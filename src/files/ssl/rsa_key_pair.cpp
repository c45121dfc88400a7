#include "files/ssl/rsa_key_pair.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>

#include "base/common/trace.h"
#include "files/ssl/encoding.h"
#include "files/ssl/error.h"

namespace Network {
namespace {

constexpr unsigned ModulusBits = 2048;
constexpr unsigned PublicExponent = 3;
constexpr int MaxAttempts = 100;

using Context = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

KeyHandle Generate() {
  unsigned bits = ModulusBits;
  unsigned exponent = PublicExponent;
  const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_uint(OSSL_PKEY_PARAM_RSA_BITS, &bits),
                                   OSSL_PARAM_construct_uint(OSSL_PKEY_PARAM_RSA_E, &exponent),
                                   OSSL_PARAM_construct_end()};

  const Context context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr), EVP_PKEY_CTX_free);
  if (!context || EVP_PKEY_keygen_init(context.get()) != 1)
    throw GetSslErrors("Failed to generate keys!");
  if (EVP_PKEY_CTX_set_params(context.get(), parameters) != 1)
    throw GetSslErrors("Failed to set public exponent!");

  EVP_PKEY* key = nullptr;
  EVP_PKEY_generate(context.get(), &key);
  return KeyHandle(key);
}

bool IsSound(EVP_PKEY& key) {
  const Context context(EVP_PKEY_CTX_new_from_pkey(nullptr, &key, nullptr), EVP_PKEY_CTX_free);
  return context && EVP_PKEY_check(context.get()) == 1;
}

}  // namespace

RsaKeyPair GenerateRsaKeyPair() {
  Common::Error failure;
  for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
    if (const KeyHandle key = Generate(); key && IsSound(*key)) {
      return {.PrivateKey{KeyData::CRYPT_ALGORITHM_RSA_PRIVATE, PrivateKeyToDer(*key)},
              .PublicKey{KeyData::CRYPT_ALGORITHM_RSA, PublicKeyToDer(*key)}};
    }
    failure = GetSslErrors("Failed to generate keys!");
    Common::TraceError(Common::TraceLevel::Warning, failure);
  }
  throw failure;
}

}  // namespace Network
