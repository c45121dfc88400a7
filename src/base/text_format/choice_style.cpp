/*
 * Splits a choice style into cases in one pass over its characters, and tells whether a case holds
 * for a compared value. The reading state moves from limit to operators to text, and an unquoted
 * '|' after an operator starts the next case.
 */
#include "base/text_format/choice_style.h"

namespace TextFormat {
namespace {

constexpr std::u16string_view EqualOperators = u"#\u2264";

enum class Reading { Limit, Operators, Text };

bool IsOperator(char16_t unit, Reading state) {
  // After another operator, '<' starts the text, which may well begin with a tag.
  if (unit == u'<')
    return state == Reading::Limit;
  return state != Reading::Text &&
         (unit == u'>' || EqualOperators.find(unit) != EqualOperators.npos);
}

}  // namespace

bool ChoiceCase::Holds(std::strong_ordering valueToLimit) const {
  if (valueToLimit == 0)
    return Operators.find_first_of(EqualOperators) != Operators.npos;
  // The operator is read from the limit to the value: in "1<many" the limit 1 is less than a value
  // of 5.
  return Operators.find(valueToLimit > 0 ? u'<' : u'>') != Operators.npos;
}

std::vector<ChoiceCase> ReadChoiceCases(std::u16string_view style) {
  std::vector<ChoiceCase> cases(1);
  Reading state = Reading::Limit;
  bool quoted = false;
  for (const char16_t unit : style) {
    ChoiceCase& current = cases.back();
    if (unit == QuoteMark) {
      quoted = !quoted;
      // A quote mark ends the operators, so that a quoted text may begin with '#' or '>'. The
      // marks themselves are not kept.
      if (state == Reading::Operators)
        state = Reading::Text;
    } else if (!quoted && IsOperator(unit, state)) {
      current.Operators += unit;
      state = Reading::Operators;
    } else if (state == Reading::Limit) {
      // A '|' before any operator lands here as well and becomes part of the limit.
      if (quoted || unit != u' ')
        current.Limit += unit;
    } else if (!quoted && unit == u'|') {
      cases.emplace_back();
      state = Reading::Limit;
    } else {
      current.Text += unit;
      state = Reading::Text;
    }
  }
  return cases;
}

}  // namespace TextFormat
