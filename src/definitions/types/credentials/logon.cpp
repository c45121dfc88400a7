#include "definitions/types/credentials/logon.h"

#include "data/serialize/deserializer.h"
#include "data/serialize/serializer.h"
#include "definitions/types/credentials/secret_value_hook.h"

using Serialization::Deserializer;
using Serialization::Serializer;

namespace Common {

namespace {

constexpr Serialization::Tag UserNameTag{"UserName"};
constexpr Serialization::Tag PasswordTag{"Password"};

}  // namespace

Serializer& operator<<(Serializer& out, const Credentials& value) {
  Serialization::NotifySecretValue(value);
  out.Write(UserNameTag, value.UserName);
  out.Write(PasswordTag, value.Password);
  return out;
}

Deserializer& operator>>(Deserializer& in, Credentials& value) {
  Credentials read;
  in.Read(UserNameTag, read.UserName);
  in.Read(PasswordTag, read.Password);
  Serialization::NotifySecretValue(read);
  value = std::move(read);
  return in;
}

}  // namespace Common

namespace AccessManagement {

Serializer& operator<<(Serializer& out, const Logon& value) {
  return out << Common::Credentials{value.UserName, value.Password};
}

Deserializer& operator>>(Deserializer& in, Logon& value) {
  Common::Credentials read;
  in >> read;
  value = {std::move(read.UserName), std::move(read.Password)};
  return in;
}

}  // namespace AccessManagement
