#include "data/schema/container_type.h"

#include "data/serialize/scopes.h"

namespace Schema {

using namespace Serialization;

void PairType::WriteContent(Serializer& out, const void* value) const {
  First.ValueType.WriteNested(out, ElementName::First, First.In(value));
  Second.ValueType.WriteNested(out, ElementName::Second, Second.In(value));
}

void PairType::ReadContent(Deserializer& in, void* value) const {
  First.ValueType.Read(in, {ElementName::First}, First.In(value));
  Second.ValueType.Read(in, {ElementName::Second}, Second.In(value));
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
  while (in.PeekNextTag().Name == ElementName::Item)
    ReadItem(in, value);
}

void ContainerType::ReadItem(Deserializer& in, void* container) const {
  // The failure of a vacant item waits until the item has been taken out again.
  Common::Error failure;
  Add(container, [&](void* item) {
    try {
      Item.Read(in, {.Name = ElementName::Item, .Strict = true}, item);
    } catch (const Common::Error& error) {
      if (!Item.IsVacant(item))
        throw;
      failure = error;
    }
    return !Item.IsVacant(item);
  });
  if (failure)
    throw failure;
}

}  // namespace Schema
