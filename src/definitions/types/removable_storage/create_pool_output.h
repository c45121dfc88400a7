#pragma once

#include <string>

namespace Serialization {
class Deserializer;
class Serializer;
}  // namespace Serialization

namespace RemovableStorageManagement {

/// The pool that a CreatePoolPlan made.
struct CreatePoolOutput {
  std::u16string PoolID;

  bool operator==(const CreatePoolOutput&) const = default;
};

Serialization::Serializer& operator<<(Serialization::Serializer& out,
                                      const CreatePoolOutput& value);

/// Unlike a generated reader, fails without the identifier: tapes are moved into that pool next.
Serialization::Deserializer& operator>>(Serialization::Deserializer& in, CreatePoolOutput& value);

}  // namespace RemovableStorageManagement
