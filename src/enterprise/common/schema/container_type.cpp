#include "enterprise/common/schema/container_type.h"

#include "enterprise/serialize/scopes.h"

namespace Schema {

using namespace Serialization;

void PairType::WriteContent(Serializer& out, const void* value) const {
  First.Write(out, value);
  Second.Write(out, value);
}

void PairType::ReadContent(Deserializer& in, void* value) const {
  First.Read(in, value);
  Second.Read(in, value);
}

void ContainerType::WriteContent(Serializer& out, const void* value) const {
  WriteMetaInfoScope container(out, {Element});
  ForEach(value,
          [this, &out](const void* item) { Item.WriteNested(out, ElementName::Item, item); });
  container.Finish();
}

void ContainerType::ReadContent(Deserializer& in, void* value) const {
  const ReadMetaInfoScope container(in, {Element});
  Clear(value);
  const Filler readItem = [this, &in](void* item) { return ReadItem(in, item); };
  while (in.PeekNextTag().Name == ElementName::Item)
    Add(value, readItem);
}

bool ContainerType::ReadItem(Deserializer& in, void* item) const {
  try {
    Item.Read(in, {.Name = ElementName::Item, .Strict = true}, item);
  } catch (const Common::Error&) {
    if (!Item.IsVacant(item))
      throw;
  }
  return !Item.IsVacant(item);
}

}  // namespace Schema
