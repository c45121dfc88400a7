#pragma once

#include <utility>

#include "files/ssl/handles.h"

namespace Network {

/// A key in DER form, labelled with its algorithm. RSA keys are PKCS#1.
class KeyData {
public:
  enum Algorithm : std::uint32_t {
    CRYPT_ALGORITHM_RSA = 1,
    CRYPT_ALGORITHM_RSA_PRIVATE = 2,
    CRYPT_ALGORITHM_DSA = 3,
    CRYPT_ALGORITHM_DSA_PRIVATE = 4,
    CRYPT_ALGORITHM_DH = 5,
    CRYPT_ALGORITHM_EC = 6,
  };

  KeyData(Algorithm algorithm, Bytes der) : Type(algorithm), Der(std::move(der)) {}

  Algorithm GetAlgorithm() const { return Type; }
  const Bytes& GetKey() const { return Der; }

  /// The algorithm as a little-endian 32-bit number, then the key.
  Bytes Serialize() const;

private:
  Algorithm Type;
  Bytes Der;
};

/// Between our algorithm codes and libcrypto's key types. Both throw `Code::UnknownKeyType`.
int KeyType2EVP(KeyData::Algorithm algorithm);
KeyData::Algorithm EVP2KeyType(int type);

/// Never null: throws `Code::UnknownKeyType`, or `Code::Ssl` for bytes that are no such key.
KeyHandle ParsePrivateKey(const KeyData& key);

}  // namespace Network
