#pragma once

#include <functional>

#include "base/common/credentials.h"

namespace Serialization {

/// While it lives, it is shown every logon that its thread writes or reads. An inner hook hides an
/// outer one.
class SecretValueHook {
public:
  using Observer = std::function<void(const Common::Credentials&)>;

  explicit SecretValueHook(Observer observer);
  SecretValueHook(const SecretValueHook&) = delete;
  SecretValueHook& operator=(const SecretValueHook&) = delete;
  ~SecretValueHook();

private:
  const Observer Notify;
  const Observer* const Outer;
};

/// Does nothing on a thread without a hook.
void NotifySecretValue(const Common::Credentials& value);

}  // namespace Serialization
