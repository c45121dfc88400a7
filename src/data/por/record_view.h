#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

#include "data/por/set_fields.h"
#include "data/por/unit.h"

// Reading a record's tree in place, as a listing reads the rows of a report.
//
// The definition compiler writes a view beside each record: `ActivityView(row).Name()`. A view
// holds a pointer and nothing else, so it is made and copied for free, and the unit must outlive it
// and whatever it gives out. Its getters never copy a text, an array or a nested record.
//
// One rule covers every field. A field that is missing, Nil or marked with the trait Nil is absent:
// a getter gives nothing, an empty range, or a view over nothing. So is a field of another kind
// than declared, unless the field is declared `strict`: then its getter throws Code::TypeMismatch,
// as Unit::As does; or `traced`: then it is absent too, and leaves a warning with
// Code::UnreadableCell in the trace, as a listing's cell that could not be read. A field declared
// `raw` is read as it stands: it is absent only when missing, a value marked Nil counts as any
// other, and a Nil value is one of another kind. A nested record is viewed as it stands, set or
// not, and its own fields follow the same rule; so the view of a field that is absent reads as
// absent all through.
//
// A getter finds its field by name, but first where that field stood in the record it read last:
// the rows of a report are written alike, so after the first row the name is compared once.

namespace Por {

/// Where a field of a record type stood among the properties of the record read last. It is only a
/// guess, which is checked against the name; each getter keeps one for its field.
struct FieldSlot {
  std::atomic<std::uint32_t> Index{0};
};

/// How a getter treats a value of another kind than its field's.
enum class OtherKind : std::uint8_t { Absent, Fails, Traced };
/// How a getter treats a value that is Nil or marked Nil.
enum class Unset : bool { Absent, Read };

class RecordView {
public:
  explicit RecordView(const Unit& record) : Record(&record) {}
  /// A view over nothing, in which every field is absent.
  explicit RecordView(const Unit* record) : Record(record) {}

  /// Whether there is a unit at all, set or not.
  bool Exists() const { return Record != nullptr; }
  /// Whether there is a unit and it is set.
  bool IsSet() const;
  /// Null for a view over nothing.
  const Unit* GetUnit() const { return Record; }

protected:
  // Each getter passes the slot that it keeps for its field.

  /// The property as it stands, set or not. Null when it is missing or the record holds no
  /// properties.
  const Unit* Property(Name name, FieldSlot& slot) const;
  /// The property, when it is set, or whenever it is there if `unset` says so.
  const Unit* Field(Name name, FieldSlot& slot, Unset unset = Unset::Absent) const {
    return Settled(Property(name, slot), unset);
  }
  /// The property, when it is there by `unset` and of the kind. Another kind is as `other` says.
  const Unit* Field(Name name, FieldSlot& slot, ValueKind kind, OtherKind other,
                    Unset unset) const {
    return OfKind(Settled(Property(name, slot), unset), kind, other);
  }

  template <ValueType T>
  std::optional<T> Value(Name name, FieldSlot& slot, OtherKind other,
                         Unset unset = Unset::Absent) const {
    const Unit* field = Field(name, slot, KindOf<T>, other, unset);
    return field ? std::optional<T>(*field->AsIf<T>()) : std::nullopt;
  }

  /// For the kinds that are costly to copy.
  template <ValueType T>
  const T* Reference(Name name, FieldSlot& slot, OtherKind other,
                     Unset unset = Unset::Absent) const {
    const Unit* field = Field(name, slot, KindOf<T>, other, unset);
    return field ? field->AsIf<T>() : nullptr;
  }

  std::optional<std::u16string_view> Text(Name name, FieldSlot& slot, OtherKind other,
                                          Unset unset = Unset::Absent) const {
    const auto* text = Reference<std::u16string>(name, slot, other, unset);
    return text ? std::optional<std::u16string_view>(*text) : std::nullopt;
  }

  /// The elements of an array, set or not; none for a property of another kind.
  std::span<const Unit> Elements(Name name, FieldSlot& slot) const;

private:
  /// The property, unless it is not set and `unset` leaves it out.
  static const Unit* Settled(const Unit* field, Unset unset) {
    return field && (unset == Unset::Read || Por::IsSet(*field)) ? field : nullptr;
  }
  /// The field, if it is of the kind; otherwise as `other` says.
  static const Unit* OfKind(const Unit* field, ValueKind kind, OtherKind other) {
    return !field || field->Kind() == kind ? field : OtherKindOf(kind, *field, other);
  }
  static const Unit* OtherKindOf(ValueKind kind, const Unit& field, OtherKind other);
  /// Finds the property by its name, and keeps its place in `slot`.
  static const Unit* FindProperty(const Composite& properties, Name name, FieldSlot& slot);

  const Unit* Record;
};

inline const Unit* RecordView::Property(Name name, FieldSlot& slot) const {
  const Composite* properties = Record ? Record->AsIf<Composite>() : nullptr;
  if (!properties)
    return nullptr;
  const std::uint32_t guess = slot.Index.load(std::memory_order_relaxed);
  if (guess < properties->size()) {
    const NamedUnit& property = properties->begin()[guess];
    if (property.Name == name)
      return &property.Value;
  }
  return FindProperty(*properties, name, slot);
}

/// The elements of an array, each seen through the view of its record.
template <class View>
class ElementViews {
public:
  class Iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = View;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    explicit Iterator(const Unit* element) : Element(element) {}
    View operator*() const { return View(*Element); }
    Iterator& operator++() {
      ++Element;
      return *this;
    }
    Iterator operator++(int) { return Iterator(Element++); }
    bool operator==(const Iterator&) const = default;

  private:
    const Unit* Element = nullptr;
  };

  explicit ElementViews(std::span<const Unit> elements) : Elements(elements) {}

  Iterator begin() const { return Iterator(Elements.data()); }
  Iterator end() const { return Iterator(Elements.data() + Elements.size()); }
  std::size_t size() const { return Elements.size(); }
  View operator[](std::size_t index) const { return View(Elements[index]); }

private:
  std::span<const Unit> Elements;
};

}  // namespace Por
