#pragma once

#include <cstddef>
#include <cstdint>

#include "data/schema/linked_rows.h"
#include "data/schema/type.h"
#include "data/serialize/row_text.h"

namespace Schema {

class Field;

/// One member of a struct, as its table holds it: see linked_rows.h.
struct FieldRow {
  using Seen = Field;

  Serialization::RowText NameText;
  /// In the source's RowLinks.
  std::uint32_t TypeNumber;
  std::uint32_t TraitsNumber;
  std::size_t Offset;
};

/// One member of a struct.
class Field {
public:
  Field(const FieldRow& row, const RowLinks& links)
    : ValueType(*links.Types[row.TypeNumber]),
      Offset(row.Offset),
      Traits(links.Traits[row.TraitsNumber]),
      Row(row) {}

  const Type& ValueType;
  const std::size_t Offset;
  const Serialization::MetaInfo& Traits;

  std::string_view Name() const { return Row.NameText.Of(&Row); }

  const void* In(const void* owner) const { return static_cast<const char*>(owner) + Offset; }
  void* In(void* owner) const { return static_cast<char*>(owner) + Offset; }

  void Write(Serialization::Serializer& out, const void* owner) const {
    ValueType.WriteNested(out, Name(), In(owner), Traits);
  }
  void Read(Serialization::Deserializer& in, void* owner) const {
    ValueType.Read(in, {Name()}, In(owner));
  }

private:
  const FieldRow& Row;
};

using FieldList = LinkedRows<FieldRow>;

/// Reading is tolerant, so that older and newer peers understand each other: a field that is
/// missing or bad keeps what it holds, and elements that no field asks for are passed over.
class StructType final : public CompoundType {
public:
  constexpr StructType(std::uint32_t version, Serialization::MetaInfo traits, FieldList fields)
    : CompoundType(version, traits), Fields(fields) {}

  void WriteContent(Serialization::Serializer& out, const void* value) const override;
  void ReadContent(Serialization::Deserializer& in, void* value) const override;

  /// In wire order.
  const FieldList Fields;
};

}  // namespace Schema
