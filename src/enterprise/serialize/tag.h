// The descriptor of one element, passed to every operation of a serializer or deserializer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Serialization {

/// One fact about a type or a value, such as {"Is", StringValue, "Common::TimePeriod"} or
/// {"Obscured", NilValue}. The texts are UTF-8 and have static storage.
struct MetaInfoTrait {
  static constexpr std::string_view StringValue = "StringValue";
  static constexpr std::string_view NilValue = "NilValue";

  std::string_view Key;
  std::string_view Kind = NilValue;
  std::string_view Value = {};

  bool operator==(const MetaInfoTrait&) const = default;
};

/// A list of traits with static storage. No list and an empty list differ: an element with an
/// empty list still has a traits block in a packet.
using MetaInfo = std::optional<std::span<const MetaInfoTrait>>;

/// A tag borrows its name, which must stay valid until the element is closed.
struct Tag {
  /// Empty stands for "no element of its own".
  std::string_view Name = {};
  /// Written with the element; 0 is none. See CategoryScope.
  std::uint64_t Version = 0;
  MetaInfo TypeInfo = {};
  MetaInfo ValueInfo = {};
  /// On reading, the element must be the next child: it is not searched for by name.
  bool Strict = false;
  /// The only component whose packets hold the element; 0 is all of them.
  std::uint32_t Component = 0;
  /// Replaces Version in the packets of that component.
  std::uint64_t ComponentVersion = 0;

  bool HasMetaInfo() const { return TypeInfo || ValueInfo; }

  /// Whether both tags have the same type traits and the same value traits.
  static bool SameMetaInfo(const Tag& left, const Tag& right);
};

}  // namespace Serialization
