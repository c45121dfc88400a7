#pragma once

#include <optional>
#include <span>
#include <string>

#include "data/schema/type.h"
#include "data/serialize/row_text.h"

namespace Schema {

struct Enumerator {
  std::uint32_t Number;
  Serialization::RowText WireText;

  std::string_view Text() const { return WireText.Of(this); }
};

/// A 32-bit enumeration that travels as a text, in an element of its own. A peer of a later
/// version may know values that the table lacks; neither reading nor writing one is a fault, and
/// each is traced as a warning. A text outside the table is read as its number when it begins with
/// one. Any other text is read as the fallback, where the enumeration has one; where it has none,
/// the text is kept as a name that the table lacks, under a number of its own, and is written back
/// as it came. A serializer that refuses unknown values fails on a number or a name outside the
/// table with an error that names the field and the value.
class EnumType final : public CompoundType {
public:
  /// `fallback` is what a text outside the table that is no number is read as, if anything.
  constexpr EnumType(std::string_view element, std::span<const Enumerator> values,
                     std::optional<std::uint32_t> fallback = std::nullopt)
    : Element(element), Values(values), Fallback(fallback) {}

  void WriteContent(Serialization::Serializer& out, const void* value) const override;
  void ReadContent(Serialization::Deserializer& in, void* value) const override;

  /// The value as an output shows it to a person: its number in decimal, known to the table or
  /// not, and a name that the table lacks as it came, rather than the number it is kept under.
  std::string NumberOrName(std::uint32_t number) const;

  const std::string_view Element;
  const std::span<const Enumerator> Values;
  const std::optional<std::uint32_t> Fallback;

private:
  std::string ToText(const Serialization::Serializer& out, std::uint32_t number) const;
  std::uint32_t ToNumber(const std::string& text) const;
};

}  // namespace Schema
