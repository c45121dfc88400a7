#include "definitions/types/removable_storage/create_pool_output.h"

#include "data/serialize/deserializer.h"
#include "data/serialize/serializer.h"

using Serialization::Deserializer;
using Serialization::Serializer;

namespace RemovableStorageManagement {

namespace {

constexpr Serialization::Tag PoolIDTag{"PoolID"};

}  // namespace

Serializer& operator<<(Serializer& out, const CreatePoolOutput& value) {
  out.Write(PoolIDTag, value.PoolID);
  return out;
}

Deserializer& operator>>(Deserializer& in, CreatePoolOutput& value) {
  in.Read(PoolIDTag, value.PoolID);
  return in;
}

}  // namespace RemovableStorageManagement
