#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/common/error.h"
#include "base/common/guid.h"
#include "data/por/name.h"
#include "data/por/value_kind.h"

// A Por tree: the form of every parsed command line, request, reply, record and row.
//
// A unit is one value of seventeen kinds, plus traits: further units attached under a name. Units
// are plain values: a copy is deep, a move is cheap, and nothing is shared or locked. Like those
// into a std::vector, references to children last until a sibling is added or removed.
//
//   Unit plan = Composite{{"Name", u"nightly"}, {"Retries", 3u}};
//   plan.Set("Target.Uri", u"/srv/vault").AddTrait(TraitName::PrimaryKey);
//   plan.Get<std::u16string>("Target.Uri");
//   plan.GetOr<bool>("Options.Verify", false);
//   for (const Unit& disk : plan.Get<Array>("Disks")) ...
//
// Kinds never convert: a UInt16 is not read as a UInt32, and 3 (Int32) differs from 3u (UInt32).

namespace Por {

class Unit;
class UnitHandle;
struct NamedUnit;
struct ValueConstraint;

using NilValue = std::monostate;
using Blob = std::vector<std::uint8_t>;
using Array = std::vector<Unit>;
using Property = NamedUnit;
using Trait = NamedUnit;

/// A tree that several holders read, or none.
using SharedUnit = std::shared_ptr<const Unit>;

/// Trees are copied, compared and destroyed recursively, so whatever reads one from a peer refuses
/// more levels than this. Properties, elements and traits each count as a level.
inline constexpr std::size_t MaxNestingDepth = 256;

/// Properties in name order, one of each name.
class Composite {
public:
  Composite() = default;
  /// Takes the properties in any order. Of several with one name, the last stays.
  explicit Composite(std::vector<Property> properties);
  Composite(std::initializer_list<Property> properties);

  /// Null when there is no such property.
  const Unit* Find(Name name) const;
  Unit* Find(Name name);

  /// Adds or replaces a property, and returns its value.
  Unit& Set(Name name, Unit value);
  /// An absent name is not an error.
  void Remove(Name name);

  /// Calls `change(Name, Unit&)` for each property.
  template <class Function>
  void ForEach(Function&& change);

  /// Lets `rewrite` change the list of properties in place, so that a reader can overwrite them and
  /// keep their memory, then puts them in name order as the constructor does.
  template <class Function>
  void Rewrite(Function&& rewrite);

  const Property* begin() const;
  const Property* end() const;
  std::size_t size() const;
  bool empty() const;

private:
  void Order();

  std::vector<Property> Properties;
};

/// Traits in name order, then value order. Several may share a name when their values differ.
class Traits {
public:
  /// Does nothing when an equal trait is present.
  void Add(Name name, Unit value);
  /// Removes every trait of the name, and returns how many there were.
  std::size_t Remove(Name name);
  std::span<const Trait> Named(Name name) const;

  /// Lets `rewrite` change the list of traits in place, so that a reader can overwrite them and
  /// keep their memory, then leaves them as adding each in the list's order would have.
  template <class Function>
  void Rewrite(Function&& rewrite);

  const Trait* begin() const;
  const Trait* end() const;
  std::size_t size() const;
  bool empty() const;

private:
  void Order();

  std::vector<Trait> Items;
};

/// The C++ type of each kind, in the order of ValueKind.
using Value = std::variant<NilValue, bool, std::uint8_t, std::int8_t, std::uint16_t, std::int16_t,
                           std::uint32_t, std::int32_t, std::uint64_t, std::int64_t, double, Blob,
                           Common::Guid, std::u16string, Common::Error, Array, Composite>;

namespace Detail {

template <class T, class... Types>
consteval std::size_t IndexIn(const std::variant<Types...>*) {
  std::size_t index = 0;
  (void)((std::same_as<T, Types> || (++index, false)) || ...);
  return index;
}

template <class T>
constexpr std::size_t KindIndex = IndexIn<T>(static_cast<Value*>(nullptr));

[[noreturn]] void ThrowTypeMismatch(ValueKind expected, ValueKind actual);

}  // namespace Detail

/// Exactly one of the types of Value.
template <class T>
concept ValueType = (Detail::KindIndex<T> < ValueKindCount);

template <ValueType T>
constexpr ValueKind KindOf = static_cast<ValueKind>(Detail::KindIndex<T>);

class Unit {
public:
  /// A Nil unit.
  Unit() noexcept;
  template <ValueType T>
  Unit(T value) : Content(std::in_place_type<T>, std::move(value)) {}
  Unit(std::u16string_view text);
  Unit(const char16_t* text);
  Unit(std::nullptr_t) = delete;

  /// The source of an assignment may be a part of its target.
  Unit(const Unit& other);
  Unit(Unit&& other) noexcept;
  Unit& operator=(const Unit& other);
  Unit& operator=(Unit&& other) noexcept;
  ~Unit();

  /// Values and traits, at every depth.
  bool operator==(const Unit& other) const;

  // The value.

  ValueKind Kind() const { return static_cast<ValueKind>(Content.index()); }
  template <ValueType T>
  bool Is() const {
    return std::holds_alternative<T>(Content);
  }
  bool IsNil() const { return Is<NilValue>(); }
  bool IsArray() const { return Is<Array>(); }
  bool IsComposite() const { return Is<Composite>(); }

  /// Null for another kind.
  template <ValueType T>
  const T* AsIf() const {
    return std::get_if<T>(&Content);
  }
  template <ValueType T>
  T* AsIf() {
    return std::get_if<T>(&Content);
  }

  /// Throws Code::TypeMismatch for another kind.
  template <ValueType T>
  const T& As() const {
    if (!Is<T>())
      Detail::ThrowTypeMismatch(KindOf<T>, Kind());
    return *AsIf<T>();
  }
  template <ValueType T>
  T& As() {
    return const_cast<T&>(static_cast<const Unit*>(this)->As<T>());
  }

  /// Calls the visitor with the value as its own type, and returns the result.
  template <class Visitor>
  decltype(auto) Accept(Visitor&& visitor) const {
    return std::visit(std::forward<Visitor>(visitor), Content);
  }
  template <class Visitor>
  decltype(auto) Accept(Visitor&& visitor) {
    return std::visit(std::forward<Visitor>(visitor), Content);
  }

  /// Takes the value of `source` and keeps its own traits. Throws when the kinds differ.
  void SetValue(Unit source);

  // Descendants, by path: "Details.State", ".Disks.0", "Target^Is" (see path.h). A step into an
  // array is an index, or else the key of a map entry.

  /// Null when the path leads nowhere; never throws.
  const Unit* Find(std::string_view path) const;
  bool Has(std::string_view path) const { return Find(path) != nullptr; }

  /// Throws Code::ElementNotFound, naming the first step that is missing.
  const Unit& At(std::string_view path) const;
  template <ValueType T>
  const T& Get(std::string_view path) const {
    return At(path).As<T>();
  }

  /// Nothing when the path leads nowhere; a unit of another kind still throws.
  template <ValueType T>
  std::optional<T> GetOptional(std::string_view path) const {
    const Unit* unit = Find(path);
    return unit ? std::optional<T>(unit->As<T>()) : std::nullopt;
  }

  /// The fallback when the path leads nowhere or to another kind.
  template <ValueType T>
  T GetOr(std::string_view path, const T& fallback = {}) const {
    const Unit* unit = Find(path);
    return unit && unit->Is<T>() ? *unit->AsIf<T>() : fallback;
  }

  /// Adds or replaces the property at the path and returns its value. Missing parents are created,
  /// and a Nil unit that is asked to hold properties becomes a composite first.
  Unit& Set(std::string_view path, Unit value);

  /// A handle on a property that need not exist yet (see unit_handle.h).
  UnitHandle operator[](Name name);
  /// An index of 0 would pass for a null name. Elements are reached through As<Array>().
  void operator[](int) = delete;

  // Properties, by name. All of these throw Code::TypeMismatch unless the unit is a composite.

  const Unit* FindProperty(Name name) const { return As<Composite>().Find(name); }
  Unit* FindProperty(Name name) { return As<Composite>().Find(name); }
  bool HasProperty(Name name) const { return FindProperty(name) != nullptr; }
  /// Throws Code::PropertyNotFound.
  const Unit& GetProperty(Name name) const;
  Unit& GetProperty(Name name);
  /// Replaces a property of that name. Returns the new value.
  Unit& AddProperty(Name name, Unit value);
  void DeleteProperty(Name name) { As<Composite>().Remove(name); }

  // Traits.

  const Traits& GetTraits() const { return OwnTraits; }
  Traits& GetTraits() { return OwnTraits; }
  bool HasTrait(Name name) const { return FindTrait(name) != nullptr; }
  /// The traits of the two values themselves are not compared.
  bool HasTraitWithValue(Name name, const Unit& value) const;
  /// The value of the first trait of the name, or null.
  const Unit* FindTrait(Name name) const;
  /// The value of the only trait of the name. Throws when there is none, or several.
  const Unit& GetTraitValue(Name name) const;

  /// Adds a trait beside any of the same name, a flag when no value is given. Returns this unit.
  Unit& AddTrait(Name name, Unit value = {}) &;
  Unit&& AddTrait(Name name, Unit value = {}) &&;
  void RemoveTrait(Name name) { OwnTraits.Remove(name); }

  /// Writes a condition on this unit, as a query pattern (see constraints.h). Returns this unit.
  Unit& MatchTraitPattern(ValueConstraint constraint);

private:
  Value Content;
  Traits OwnTraits;
};

/// A property or a trait.
struct NamedUnit {
  std::string Name;
  Unit Value;
};

inline SharedUnit Share(Unit unit) {
  return std::make_shared<const Unit>(std::move(unit));
}

template <class Function>
void Composite::ForEach(Function&& change) {
  for (Property& property : Properties)
    change(Name(property.Name), property.Value);
}

template <class Function>
void Composite::Rewrite(Function&& rewrite) {
  rewrite(Properties);
  Order();
}

inline const Property* Composite::begin() const {
  return Properties.data();
}
inline const Property* Composite::end() const {
  return begin() + size();
}
inline std::size_t Composite::size() const {
  return Properties.size();
}
inline bool Composite::empty() const {
  return Properties.empty();
}

template <class Function>
void Traits::Rewrite(Function&& rewrite) {
  rewrite(Items);
  Order();
}

inline const Trait* Traits::begin() const {
  return Items.data();
}
inline const Trait* Traits::end() const {
  return begin() + size();
}
inline std::size_t Traits::size() const {
  return Items.size();
}
inline bool Traits::empty() const {
  return Items.empty();
}

}  // namespace Por
