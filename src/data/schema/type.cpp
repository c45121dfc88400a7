#include "data/schema/type.h"

#include "data/schema/linked_rows.h"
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

const RowLinks& LinksOnDemand::Build() const {
  const RowLinks& made = Make();
  Made.store(&made, std::memory_order_release);
  return made;
}

}  // namespace Schema
