#pragma once

#include <string>

#include "base/common/credentials.h"

namespace Serialization {
class Deserializer;
class Serializer;
}  // namespace Serialization

// Two types with one form on the wire: "UserName", then "Password". The password is not obscured,
// because the services do not expect that. Reading changes both texts or, failing, neither.

namespace Common {

Serialization::Serializer& operator<<(Serialization::Serializer& out, const Credentials& value);
Serialization::Deserializer& operator>>(Serialization::Deserializer& in, Credentials& value);

}  // namespace Common

namespace AccessManagement {

struct Logon {
  std::u16string UserName;
  std::u16string Password;

  bool operator==(const Logon&) const = default;
};

Serialization::Serializer& operator<<(Serialization::Serializer& out, const Logon& value);
Serialization::Deserializer& operator>>(Serialization::Deserializer& in, Logon& value);

}  // namespace AccessManagement
