#pragma once

// The style of a choice, such as "0#none|1#one|1<many": cases of a limit, operators and a text.

#include <compare>
#include <string>
#include <string_view>
#include <vector>

namespace TextFormat {

/// In a pattern or a style, text between two of these has no special characters.
constexpr char16_t QuoteMark = u'\uF800';

struct ChoiceCase {
  std::u16string Limit;
  std::u16string Operators;
  std::u16string Text;

  /// Whether any operator holds for a value that stands so to the limit: '#' and U+2264 for an
  /// equal value, '<' for a greater one, '>' for a smaller one.
  bool Holds(std::strong_ordering valueToLimit) const;
};

/// Never empty: whatever follows the last '|' is a case, if only an empty one.
std::vector<ChoiceCase> ReadChoiceCases(std::u16string_view style);

}  // namespace TextFormat
