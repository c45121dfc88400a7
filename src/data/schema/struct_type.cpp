#include "data/schema/struct_type.h"

#include "data/serialize/deserializer.h"

namespace Schema {

void StructType::WriteContent(Serialization::Serializer& out, const void* value) const {
  for (const Field& field : Fields)
    field.Write(out, value);
}

void StructType::ReadContent(Serialization::Deserializer& in, void* value) const {
  for (const Field& field : Fields) {
    if (!in.MayHaveField(field.Name()))
      continue;
    try {
      field.Read(in, value);
    } catch (const Common::Error&) {
      // A bad field costs only itself.
    }
  }
}

}  // namespace Schema
