#pragma once

#include <span>
#include <string>

#include "enterprise/common/schema/type.h"
#include "enterprise/serialize/row_text.h"

namespace Schema {

struct Enumerator {
  std::uint32_t Number;
  Serialization::RowText WireText;

  std::string_view Text() const { return WireText.Of(this); }
};

/// A 32-bit enumeration that travels as a text, in an element of its own. A text outside the
/// table is read as its number, and a value outside it is written as its decimal number, with a
/// warning in the trace: but for a serializer that refuses unknown values, for which it is an error
/// that names the field and the value.
class EnumType final : public CompoundType {
public:
  /// `fallback` is what an unknown text that is no number is read as.
  constexpr EnumType(std::string_view element, std::span<const Enumerator> values,
                     std::uint32_t fallback)
    : Element(element), Values(values), Fallback(fallback) {}

  void WriteContent(Serialization::Serializer& out, const void* value) const override;
  void ReadContent(Serialization::Deserializer& in, void* value) const override;

  const std::string_view Element;
  const std::span<const Enumerator> Values;
  const std::uint32_t Fallback;

private:
  std::string ToText(const Serialization::Serializer& out, std::uint32_t number) const;
  std::uint32_t ToNumber(const std::string& text) const;
};

}  // namespace Schema
