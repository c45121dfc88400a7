#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "data/por/base_object.h"
#include "data/schema/linked_rows.h"
#include "data/schema/schema.h"
#include "data/serialize/row_text.h"

namespace Schema {

class RecordField;

/// One property of a record, as its table holds it: see linked_rows.h.
struct RecordFieldRow {
  using Seen = RecordField;

  Serialization::RowText KeyText;
  /// In the source's RowLinks: the type, the placeholder function and the traits.
  std::uint32_t StoredAsNumber;
  std::uint32_t PlaceholderNumber;
  std::uint32_t TraitsNumber;
  Por::ValueKind Plain;
  bool Preset;
};

/// One property of a record.
class RecordField {
public:
  RecordField(const RecordFieldRow& row, const RowLinks& links)
    : StoredAs(links.Types[row.StoredAsNumber]),
      MakePlaceholder(row.PlaceholderNumber ? links.Placeholders[row.PlaceholderNumber] : nullptr),
      Plain(row.Plain),
      Traits(links.Traits[row.TraitsNumber]),
      Preset(row.Preset),
      Row(row) {}

  /// How the value is serialized into the tree; null if it lies there as it is.
  const Type* const StoredAs;
  /// Makes what the field holds in a new record, without the field's traits. Null where that is
  /// the zero, false or nothing of the kind Plain: most fields.
  Por::Unit (*const MakePlaceholder)(const RecordField& field);
  const Por::ValueKind Plain;
  const Serialization::MetaInfo& Traits;
  /// The field counts as set from the start.
  const bool Preset;

  Por::Name Key() const { return Row.KeyText.Of(&Row); }
  /// What the field holds in a new record.
  Por::Unit Placeholder() const;

  template <typename T>
  T Load(const Por::BaseObject& record) const {
    return record.ReadField<T>(Key(), [this](const Por::Unit& unit) {
      T value = Blank<T>();
      FromUnit(*StoredAs, unit, &value);
      return value;
    });
  }

  void Store(Por::BaseObject& record, const void* value) const;

private:
  const RecordFieldRow& Row;
};

/// A class derived from Por::BaseObject that adds no data. It travels as its unit.
class RecordType final : public CompoundType {
public:
  constexpr RecordType(std::u16string_view name, const RecordType* base,
                       Serialization::MetaInfo extraTraits, LinkedRows<RecordFieldRow> fields)
    : Name(name), Base(base), ExtraTraits(extraTraits), Fields(fields) {}

  void WriteContent(Serialization::Serializer& out, const void* value) const override;
  void ReadContent(Serialization::Deserializer& in, void* value) const override;

  /// The unit of a new record. It is built on first use, on any thread, and lives for good.
  const Por::Unit& DefaultUnit() const;

  /// The value of its trait "Is".
  const std::u16string_view Name;
  const RecordType* const Base;
  const Serialization::MetaInfo ExtraTraits;
  /// Without those of the bases.
  const LinkedRows<RecordFieldRow> Fields;

private:
  void BuildDescription(Por::Unit& unit) const;

  mutable std::atomic<const Por::Unit*> Default = nullptr;
};

/// The records of one domain.
using RecordList = std::span<const RecordType* const>;

/// The kind of RecordField::Plain that holds a T.
template <Por::ValueType T>
inline constexpr Por::ValueKind PlainOf = Por::KindOf<T>;

/// The usual values of RecordField::MakePlaceholder.
namespace Placeholder {

template <typename Record>
Por::Unit Nested(const RecordField&) {
  return Record::DefaultUnit();
}

template <typename T>
Por::Unit Stored(const RecordField& field) {
  const T value = Blank<T>();
  return ToUnit(*field.StoredAs, &value);
}

}  // namespace Placeholder

}  // namespace Schema
