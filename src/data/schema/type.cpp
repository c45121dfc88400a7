#include "data/schema/type.h"

#include "data/serialize/scopes.h"

namespace Schema {

using namespace Serialization;

void Type::WriteNested(Serializer& out, std::string_view name, const void* value,
                       const MetaInfo& fieldTraits) const {
  const CategoryScope category(out, Version);
  Write(out, {name, category.Version(), Traits(), fieldTraits}, value);
}

void CompoundType::Write(Serializer& out, const Tag& tag, const void* value) const {
  WriteMetaInfoScope element(out, tag);
  WriteContent(out, value);
  element.Finish();
}

void CompoundType::Read(Deserializer& in, const Tag& tag, void* value) const {
  const ReadMetaInfoScope element(in, tag);
  ReadContent(in, value);
}

}  // namespace Schema
