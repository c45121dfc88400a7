#include "definitions/types/credentials/secret_value_hook.h"

#include <utility>

namespace Serialization {

namespace {

constinit thread_local const SecretValueHook::Observer* SecretValueHookSlot = nullptr;

}  // namespace

SecretValueHook::SecretValueHook(Observer observer)
  : Notify(std::move(observer)), Outer(std::exchange(SecretValueHookSlot, &Notify)) {}

SecretValueHook::~SecretValueHook() {
  SecretValueHookSlot = Outer;
}

void NotifySecretValue(const Common::Credentials& value) {
  if (SecretValueHookSlot)
    (*SecretValueHookSlot)(value);
}

}  // namespace Serialization
