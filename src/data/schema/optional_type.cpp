#include "data/schema/optional_type.h"

#include "data/serialize/scopes.h"

namespace Schema {

using namespace Serialization;

void OptionalType::WriteContent(Serializer& out, const void* value) const {
  const void* held = Get(value);
  WriteMetaInfoScope optional(out, {Spelling.Element});
  out.Write({Spelling.Flag}, (held != nullptr) == Spelling.FlagWhenPresent);
  if (held)
    Held.WriteNested(out, ElementName::Value, held);
  optional.Finish();
}

void OptionalType::ReadContent(Deserializer& in, void* value) const {
  const ReadMetaInfoScope optional(in, {Spelling.Element});
  Reset(value);
  bool flag = false;
  in.Read({Spelling.Flag}, flag);
  if (flag != Spelling.FlagWhenPresent)
    return;
  Set(value, [this, &in](void* held) {
    Held.Read(in, {ElementName::Value}, held);
    return true;
  });
}

void PointerType::WriteContent(Serializer& out, const void* value) const {
  const void* held = Get(value);
  WriteMetaInfoScope shared(out, {ElementName::SharedPtr});
  WriteMetaInfoScope raw(out, {ElementName::RawPtr});
  out.Write({ElementName::PtrMark}, static_cast<std::uint8_t>(held != nullptr));
  if (held)
    Held.WriteNested(out, ElementName::PtrValue, held);
  raw.Finish();
  shared.Finish();
}

void PointerType::ReadContent(Deserializer& in, void* value) const {
  const ReadMetaInfoScope shared(in, {ElementName::SharedPtr});
  const ReadMetaInfoScope raw(in, {ElementName::RawPtr});
  std::uint8_t mark = 0;
  in.Read({ElementName::PtrMark}, mark);
  if (mark == 0)
    return Reset(value);
  Set(value, [this, &in](void* held) {
    Held.Read(in, {ElementName::PtrValue}, held);
    return true;
  });
}

}  // namespace Schema
