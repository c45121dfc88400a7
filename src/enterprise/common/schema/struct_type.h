#pragma once

#include <cstddef>
#include <span>

#include "enterprise/common/schema/row_text.h"
#include "enterprise/common/schema/type.h"

namespace Schema {

/// One member of a struct.
struct Field {
  RowText NameText;
  const Type& ValueType;
  std::size_t Offset;
  Serialization::MetaInfo Traits = {};

  std::string_view Name() const { return NameText.Of(this); }

  const void* In(const void* owner) const { return static_cast<const char*>(owner) + Offset; }
  void* In(void* owner) const { return static_cast<char*>(owner) + Offset; }

  void Write(Serialization::Serializer& out, const void* owner) const {
    ValueType.WriteNested(out, Name(), In(owner), Traits);
  }
  void Read(Serialization::Deserializer& in, void* owner) const {
    ValueType.Read(in, {Name()}, In(owner));
  }
};

/// Reading is tolerant, so that older and newer peers understand each other: a field that is
/// missing or bad keeps what it holds, and elements that no field asks for are passed over.
class StructType final : public CompoundType {
public:
  constexpr StructType(std::uint32_t version, Serialization::MetaInfo traits,
                       std::span<const Field> fields)
    : CompoundType(version, traits), Fields(fields) {}

  void WriteContent(Serialization::Serializer& out, const void* value) const override;
  void ReadContent(Serialization::Deserializer& in, void* value) const override;

  /// In wire order.
  const std::span<const Field> Fields;
};

}  // namespace Schema
