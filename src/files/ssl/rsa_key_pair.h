#pragma once

#include "files/ssl/key_data.h"

namespace Network {

struct RsaKeyPair {
  KeyData PrivateKey;
  KeyData PublicKey;
};

/// A fresh, checked pair of 2048 bits with the public exponent 3. Throws `Code::Ssl` when none
/// could be made. Safe on any thread.
RsaKeyPair GenerateRsaKeyPair();

}  // namespace Network
