#pragma once

#include <atomic>
#include <span>

#include "enterprise/common/por/base_object.h"
#include "enterprise/common/schema/schema.h"

namespace Schema {

/// One property of a record.
struct RecordField {
  Por::Name Key;
  /// How the value is serialized into the tree; null if it lies there as it is.
  const Type* StoredAs;
  /// Makes what the field holds in a new record, without the field's traits.
  Por::Unit (*MakePlaceholder)(const RecordField& field);
  Serialization::MetaInfo Traits;
  /// The field counts as set from the start.
  bool Preset;

  template <typename T>
  T Load(const Por::BaseObject& record) const {
    return record.ReadField<T>(Key, [this](const Por::Unit& unit) {
      T value = Blank<T>();
      FromUnit(*StoredAs, unit, &value);
      return value;
    });
  }

  void Store(Por::BaseObject& record, const void* value) const;
};

/// A class derived from Por::BaseObject that adds no data. It travels as its unit.
class RecordType final : public CompoundType {
public:
  constexpr RecordType(std::u16string_view name, const RecordType* base,
                       Serialization::MetaInfo extraTraits, std::span<const RecordField> fields)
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
  const std::span<const RecordField> Fields;

private:
  void BuildDescription(Por::Unit& unit) const;

  mutable std::atomic<const Por::Unit*> Default = nullptr;
};

/// The records of one domain.
using RecordList = std::span<const RecordType* const>;

/// The usual values of RecordField::MakePlaceholder.
namespace Placeholder {

template <typename T>
Por::Unit Plain(const RecordField&) {
  return T();
}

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
