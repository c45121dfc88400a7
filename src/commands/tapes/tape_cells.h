#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The cells of the tape listings. A value that the row lacks gives an empty cell.

namespace CommandLine {

inline std::u16string TextCell(std::optional<std::u16string_view> text) {
  return std::u16string(text.value_or(u""));
}

template <class Number>
std::u16string NumberCell(std::optional<Number> number) {
  if (!number)
    return {};
  const std::string digits = std::to_string(*number);
  return std::u16string(digits.begin(), digits.end());
}

/// An item among several of one id, as a refusal lists them: "'<name>' (<id>)".
inline std::u16string NameAndId(std::optional<std::u16string_view> name,
                                std::optional<std::u16string_view> id) {
  // Made once for each row of a listing held to its ids: written into memory taken once.
  const std::u16string_view nameText = name.value_or(u"");
  const std::u16string_view idText = id.value_or(u"");
  std::u16string text;
  text.reserve(nameText.size() + idText.size() + 5);
  text.append(u"'").append(nameText).append(u"' (").append(idText).append(u")");
  return text;
}

/// In English, whatever the user's language.
inline std::u16string TrueFalseCell(std::optional<bool> value) {
  if (!value)
    return {};
  return *value ? u"true" : u"false";
}

}  // namespace CommandLine
