#pragma once

#include <cstddef>
#include <utility>

#include "data/schema/struct_type.h"
#include "data/serialize/element_names.h"

namespace Schema {

/// A std::pair, which is also the item of a map. Unlike a struct, it needs both its halves.
class PairType final : public CompoundType {
public:
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // Exact for any class without virtual bases.
  template <typename Pair>
  constexpr PairType(std::type_identity<Pair>, const Type& first, const Type& second)
    : First{first, offsetof(Pair, first)}, Second{second, offsetof(Pair, second)} {}
#pragma GCC diagnostic pop

  void WriteContent(Serialization::Serializer& out, const void* value) const override;
  void ReadContent(Serialization::Deserializer& in, void* value) const override;

  /// One half, as a field of the pair without traits.
  struct Half {
    const Type& ValueType;
    std::size_t Offset;

    const void* In(const void* pair) const { return static_cast<const char*>(pair) + Offset; }
    void* In(void* pair) const { return static_cast<char*>(pair) + Offset; }
  };
  const Half First;
  const Half Second;
};

/// A vector, list, set, map or multimap. Reading empties it once its element is found, and goes on
/// to the first element that is no item. Of equal keys in a set or map, the first stays.
class ContainerType final : public CompoundType {
public:
  using Visitor = std::function<void(const void* item)>;

  template <typename Container>
  constexpr ContainerType(std::type_identity<Container>, const Type& item, std::string_view element)
    : Item(item),
      Element(element),
      Clear([](void* container) { static_cast<Container*>(container)->clear(); }),
      ForEach(ForEachOf<Container>),
      Add([](void* container, const Filler& fill) {
        AddTo(*static_cast<Container*>(container), fill);
      }) {}

  void WriteContent(Serialization::Serializer& out, const void* value) const override;
  void ReadContent(Serialization::Deserializer& in, void* value) const override;

  const Type& Item;
  const std::string_view Element;

  void (*const Clear)(void* container);
  void (*const ForEach)(const void* container, const Visitor& visit);
  /// If `fill` throws, a sequence keeps the item as far as it was filled; a set or map does not.
  void (*const Add)(void* container, const Filler& fill);

private:
  template <typename Container>
  static void ForEachOf(const void* container, const Visitor& visit) {
    for (const typename Container::value_type& item : *static_cast<const Container*>(container))
      visit(&item);
  }

  template <typename Container>
  static void AddTo(Container& container, const Filler& fill) {
    using Value = typename Container::value_type;
    if constexpr (requires { typename Container::mapped_type; }) {
      std::pair entry{Blank<typename Container::key_type>(),
                      Blank<typename Container::mapped_type>()};
      if (fill(&entry))
        container.insert(std::move(entry));
    } else if constexpr (requires { typename Container::key_type; } ||
                         std::is_same_v<Value, bool>) {
      Value item = Blank<Value>();
      if (fill(&item))
        container.insert(container.end(), std::move(item));
    } else {
      container.push_back(Blank<Value>());
      if (!fill(&container.back()))
        container.pop_back();
    }
  }

  void ReadItem(Serialization::Deserializer& in, void* container) const;
};

}  // namespace Schema
