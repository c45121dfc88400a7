#pragma once

#include <memory>

#include "data/schema/shared_room.h"
#include "data/schema/type.h"
#include "data/serialize/element_names.h"

namespace Schema {

/// A type that holds one value or none.
class HolderType : public CompoundType {
public:
  const Type& Held;

  /// Null when there is no value.
  const void* (*const Get)(const void* holder);
  void (*const Reset)(void* holder);
  /// Replaces the value by a new one, unless `fill` throws.
  void (*const Set)(void* holder, const Filler& fill);

protected:
  template <typename Holder>
  constexpr HolderType(std::type_identity<Holder>, const Type& held)
    : Held(held),
      Get([](const void* address) -> const void* {
        const Holder& holder = *static_cast<const Holder*>(address);
        return holder ? std::addressof(*holder) : nullptr;
      }),
      Reset([](void* holder) { static_cast<Holder*>(holder)->reset(); }),
      Set([](void* holder, const Filler& fill) { Replace(*static_cast<Holder*>(holder), fill); }) {}
  ~HolderType() = default;

private:
  template <typename T>
  static void Replace(std::optional<T>& holder, const Filler& fill) {
    T value = Blank<T>();
    if (fill(&value))
      holder.emplace(std::move(value));
  }

  template <typename T>
  static void Replace(std::shared_ptr<T>& holder, const Filler& fill) {
    auto value = MakeShared<T>(Blank<T>());
    if (fill(value.get()))
      holder = std::move(value);
  }
};

/// A std::optional. Reading empties it once its element is found, and fills it only with a value
/// that could be read.
class OptionalType final : public HolderType {
public:
  /// The two spellings that an optional has on the wire.
  struct Form {
    std::string_view Element;
    std::string_view Flag;
    bool FlagWhenPresent;
  };
  static constexpr Form Nullable{Serialization::ElementName::OptionalType,
                                 Serialization::ElementName::IsNull, false};
  static constexpr Form Checked{Serialization::ElementName::CheckedType,
                                Serialization::ElementName::IsInit, true};

  template <typename Holder>
  constexpr OptionalType(std::type_identity<Holder> type, const Type& held, const Form& form)
    : HolderType(type, held), Spelling(form) {}

  void WriteContent(Serialization::Serializer& out, const void* value) const override;
  void ReadContent(Serialization::Deserializer& in, void* value) const override;

private:
  const Form& Spelling;
};

/// A std::shared_ptr. Each pointer is written in full, and read into a new object: the one that it
/// held is never changed, and stays if reading fails.
class PointerType final : public HolderType {
public:
  template <typename Holder>
  constexpr PointerType(std::type_identity<Holder> type, const Type& held)
    : HolderType(type, held) {}

  void WriteContent(Serialization::Serializer& out, const void* value) const override;
  void ReadContent(Serialization::Deserializer& in, void* value) const override;
};

}  // namespace Schema
