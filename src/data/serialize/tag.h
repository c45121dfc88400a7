// The descriptor of one element, passed to every operation of a serializer or deserializer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "data/serialize/row_text.h"

namespace Serialization {

/// One fact about a type or a value, such as {"Is", StringValue, "Common::TimePeriod"} or
/// {"Obscured", NilValue}. The texts are UTF-8 and follow the traits in the same constant (see
/// TableWithText), so that a list of traits holds no address for the loader to fix up.
struct MetaInfoTrait {
  static constexpr std::string_view StringValue = "StringValue";
  static constexpr std::string_view NilValue = "NilValue";

  RowText KeyText;
  RowText KindText;
  RowText ValueText;

  std::string_view Key() const { return KeyText.Of(this); }
  std::string_view Kind() const { return KindText.Of(this); }
  std::string_view Value() const { return ValueText.Of(this); }

  bool operator==(const MetaInfoTrait& other) const {
    return Key() == other.Key() && Kind() == other.Kind() && Value() == other.Value();
  }
};

/// The texts of a trait, from which MakeMetaInfo writes a list of traits.
struct MetaInfoText {
  std::string_view Key;
  std::string_view Kind = MetaInfoTrait::NilValue;
  std::string_view Value = {};
};

/// The list of traits that `Texts()` returns as an array of MetaInfoText, with their texts after
/// them. It passes for a span of the traits.
template <auto Texts>
constexpr auto MakeMetaInfo() {
  constexpr auto texts = Texts();
  constexpr std::size_t size = [] {
    std::size_t all = 0;
    for (const MetaInfoText& each : Texts())
      all += each.Key.size() + each.Kind.size() + each.Value.size();
    return all;
  }();
  using Table = TableWithText<MetaInfoTrait, texts.size(), size + 1>;
  Table table{};
  std::size_t at = 0;
  auto place = [&](std::size_t index, std::string_view text) {
    RowText placed = Table::At(index, at, text.size());
    for (char each : text)
      table.Text[at++] = each;
    return placed;
  };
  for (std::size_t index = 0; index < texts.size(); ++index) {
    table.Rows[index].KeyText = place(index, texts[index].Key);
    table.Rows[index].KindText = place(index, texts[index].Kind);
    table.Rows[index].ValueText = place(index, texts[index].Value);
  }
  return table;
}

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
