#include <utility>

#include "base/common/number_text.h"
#include "base/text_format/choice_style.h"
#include "base/text_format/number_text.h"
#include "base/text_format/plural_rule.h"
#include "base/text_format/subformats/subformat.h"

namespace TextFormat {
namespace {

/// Not a number counts as equal to every limit.
std::strong_ordering Compare(double value, std::int64_t limit) {
  const auto bound = static_cast<double>(limit);
  return (value > bound) <=> (value < bound);
}

template <std::integral Integer>
std::strong_ordering Compare(Integer value, std::int64_t limit) {
  return std::cmp_greater(value, limit) <=> std::cmp_less(value, limit);
}

/// The text of the first case that holds and has one.
template <class Number>
std::u16string Choose(Number value, std::u16string_view style) {
  for (const ChoiceCase& candidate : ReadChoiceCases(style)) {
    const auto limit = Details::ParseInt64(candidate.Limit);
    SAFE_ASSERT(limit.has_value());
    if (limit && candidate.Holds(Compare(value, *limit)) && !candidate.Text.empty())
      return candidate.Text;
  }
  return {};
}

/// The text of the first case of the category that has one, else of the last case of another.
std::u16string ChooseForm(unsigned category, std::u16string_view style) {
  std::u16string fallback;
  for (const ChoiceCase& candidate : ReadChoiceCases(style)) {
    if (Common::ParseUnsigned(candidate.Limit) != category)
      fallback = candidate.Text;
    else if (!candidate.Text.empty())
      return candidate.Text;
  }
  return fallback;
}

}  // namespace

void ChoiceSubformat(std::u16string& result, const Placeholder& placeholder) {
  if (const auto* text = std::get_if<std::u16string>(&placeholder.Argument))
    result += Choose(text->size(), placeholder.Style);
  else
    placeholder.WithNumber([&](auto value) { result += Choose(value, placeholder.Style); });
}

void ConcordSubformat(std::u16string& result, const Placeholder& placeholder) {
  if (std::holds_alternative<std::u16string>(placeholder.Argument)) {
    SAFE_ASSERT(false);
    result += ChooseForm(0, placeholder.Style);
    return;
  }
  placeholder.WithNumber([&](auto value) {
    result += ChooseForm(PluralCategory(Messages::GetPluralRule(), value), placeholder.Style);
  });
}

}  // namespace TextFormat
