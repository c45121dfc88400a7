#include "files/ssl/key_data.h"

#include <algorithm>

#include <openssl/evp.h>

#include "base/common/little_endian.h"
#include "base/common/trace.h"
#include "files/ssl/error.h"

namespace Network {
namespace {

struct KeyType {
  KeyData::Algorithm Algorithm;
  int Native;
};

// Where two codes share a type, the first is the one that the type maps back to.
constexpr KeyType KeyTypes[] = {
    {KeyData::CRYPT_ALGORITHM_RSA, EVP_PKEY_RSA},
    {KeyData::CRYPT_ALGORITHM_RSA_PRIVATE, EVP_PKEY_RSA},
    {KeyData::CRYPT_ALGORITHM_DSA, EVP_PKEY_DSA},
    {KeyData::CRYPT_ALGORITHM_DSA_PRIVATE, EVP_PKEY_DSA},
    {KeyData::CRYPT_ALGORITHM_DH, EVP_PKEY_DH},
    {KeyData::CRYPT_ALGORITHM_EC, EVP_PKEY_EC},
};

}  // namespace

Bytes KeyData::Serialize() const {
  Bytes blob;
  Common::AppendLittleEndian<std::uint32_t>(blob, Type);
  blob.insert(blob.end(), Der.begin(), Der.end());
  return blob;
}

int KeyType2EVP(KeyData::Algorithm algorithm) {
  const KeyType* found = std::ranges::find(KeyTypes, algorithm, &KeyType::Algorithm);
  if (found == std::end(KeyTypes))
    throw Common::Error(Code::UnknownKeyType);
  return found->Native;
}

KeyData::Algorithm EVP2KeyType(int type) {
  const KeyType* found = std::ranges::find(KeyTypes, type, &KeyType::Native);
  if (found == std::end(KeyTypes))
    throw Common::Error(Code::UnknownKeyType);
  return found->Algorithm;
}

KeyHandle ParsePrivateKey(const KeyData& key) {
  const int type = KeyType2EVP(key.GetAlgorithm());
  const unsigned char* in = key.GetKey().data();
  if (KeyHandle parsed{d2i_PrivateKey(type, nullptr, &in, std::ssize(key.GetKey()))})
    return parsed;

  const auto error = GetSslErrors("KeyDeserializer: failed restore private key from DER data!");
  Common::TraceError(Common::TraceLevel::Warning, error);
  throw error;
}

}  // namespace Network
