#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "data/serialize/tag.h"

// The definition compiler describes each declared type by constants of the classes in this folder,
// and these do all reading and writing: generated code holds tables, and no logic.

namespace Serialization {
class Deserializer;
class Serializer;
}  // namespace Serialization

namespace Schema {

/// Describes one C++ type. Its operations take the address of a value of exactly that type.
class Type {
public:
  /// Writes the value as the element `tag`, which is taken as it is.
  virtual void Write(Serialization::Serializer& out, const Serialization::Tag& tag,
                     const void* value) const = 0;
  /// Reads the element `tag`. After a failure the value may be partly read.
  virtual void Read(Serialization::Deserializer& in, const Serialization::Tag& tag,
                    void* value) const = 0;

  /// Writes the value as a field or an item: its element has the type's traits, and the type's
  /// version if another one is in force.
  void WriteNested(Serialization::Serializer& out, std::string_view name, const void* value,
                   const Serialization::MetaInfo& fieldTraits = {}) const;

  /// Whether a container that is being read leaves this value out.
  virtual bool IsVacant(const void* /*value*/) const { return false; }

  /// 0 keeps the version in force.
  const std::uint32_t Version;

  Serialization::MetaInfo Traits() const {
    if (TraitsHeld == 0)
      return std::nullopt;
    return std::span(TraitRows, TraitsHeld - 1);
  }

protected:
  constexpr explicit Type(std::uint32_t version = 0, Serialization::MetaInfo traits = {})
    : Version(version),
      TraitsHeld(traits ? static_cast<std::uint32_t>(traits->size()) + 1 : 0),
      TraitRows(traits ? traits->data() : nullptr) {}
  ~Type() = default;

private:
  // The traits as a count and an address, beside the version, rather than as an optional span:
  // every description of a type is fixed up by the loader at each start, and this keeps each of
  // them two words shorter. One more than the number of traits; 0 for no list.
  std::uint32_t TraitsHeld;
  const Serialization::MetaInfoTrait* TraitRows;
};

/// A type whose element holds further elements.
class CompoundType : public Type {
public:
  void Write(Serialization::Serializer& out, const Serialization::Tag& tag,
             const void* value) const final;
  void Read(Serialization::Deserializer& in, const Serialization::Tag& tag,
            void* value) const final;

  /// The same within an element that the caller has opened.
  virtual void WriteContent(Serialization::Serializer& out, const void* value) const = 0;
  virtual void ReadContent(Serialization::Deserializer& in, void* value) const = 0;

protected:
  using Type::Type;
  ~CompoundType() = default;
};

/// Tells a constructor which C++ type it describes.
template <typename T>
inline constexpr std::type_identity<T> Of{};

/// Fills a new value, and tells whether to keep it. Unlike a std::function it never allocates: it
/// holds a function of a few references, as a lambda that captures them is, in place.
class Filler {
public:
  template <typename Fill>
  requires(!std::is_same_v<std::remove_cvref_t<Fill>, Filler> &&
           std::is_invocable_r_v<bool, const std::remove_cvref_t<Fill>&, void*>)
      // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): the constraint excludes a Filler.
      Filler(Fill&& fill)  // NOLINT(google-explicit-constructor): a lambda passes as it is.
    : Call([](const void* function, void* value) -> bool {
        return (*std::launder(static_cast<const std::remove_cvref_t<Fill>*>(function)))(value);
      }) {
    using Function = std::remove_cvref_t<Fill>;
    static_assert(sizeof(Function) <= sizeof(Storage) && alignof(Function) <= alignof(Filler));
    static_assert(std::is_trivially_copyable_v<Function> &&
                  std::is_trivially_destructible_v<Function>);
    ::new (static_cast<void*>(Storage)) Function(std::forward<Fill>(fill));
  }

  bool operator()(void* value) const { return Call(Storage, value); }

private:
  /// Room for four references.
  alignas(void*) std::byte Storage[4 * sizeof(void*)];
  bool (*Call)(const void* function, void* value);
};

/// A value to read into. For a record, that is one without a tree.
template <typename T>
T Blank() {
  if constexpr (requires { T::WithoutTree(); })
    return T::WithoutTree();
  else
    return T();
}

}  // namespace Schema
