#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

#include "enterprise/common/por/unit.h"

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

namespace Por {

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
  /// The property as it stands, set or not. Null when it is missing or the record holds no
  /// properties.
  const Unit* Property(Name name) const;
  /// The property, when it is set, or whenever it is there if `unset` says so.
  const Unit* Field(Name name, Unset unset = Unset::Absent) const;
  /// The property, when it is there by `unset` and of the kind. Another kind is as `other` says.
  const Unit* Field(Name name, ValueKind kind, OtherKind other, Unset unset) const;

  template <ValueType T>
  std::optional<T> Value(Name name, OtherKind other, Unset unset = Unset::Absent) const {
    const Unit* field = Field(name, KindOf<T>, other, unset);
    return field ? std::optional<T>(*field->AsIf<T>()) : std::nullopt;
  }

  /// For the kinds that are costly to copy.
  template <ValueType T>
  const T* Reference(Name name, OtherKind other, Unset unset = Unset::Absent) const {
    const Unit* field = Field(name, KindOf<T>, other, unset);
    return field ? field->AsIf<T>() : nullptr;
  }

  std::optional<std::u16string_view> Text(Name name, OtherKind other,
                                          Unset unset = Unset::Absent) const {
    const auto* text = Reference<std::u16string>(name, other, unset);
    return text ? std::optional<std::u16string_view>(*text) : std::nullopt;
  }

  /// The elements of an array, set or not; none for a property of another kind.
  std::span<const Unit> Elements(Name name) const;

private:
  const Unit* Record;
};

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
  bool empty() const { return Elements.empty(); }
  View operator[](std::size_t index) const { return View(Elements[index]); }

private:
  std::span<const Unit> Elements;
};

}  // namespace Por
