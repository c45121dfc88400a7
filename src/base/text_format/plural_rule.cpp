#include "base/text_format/plural_rule.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "messages/text_format.h"

namespace Messages {

int GetPluralRule() {
  return static_cast<int>(std::strtol(GetText(Msg::PluralRule), nullptr, 10));
}

}  // namespace Messages

namespace TextFormat {
namespace {

constexpr int ThreeFormRule = 0;

constexpr unsigned One = 0;
constexpr unsigned Few = 1;  // With two forms, all but one.
constexpr unsigned Many = 2;

}  // namespace

unsigned PluralCategory(int rule, double number) {
  using Limits = std::numeric_limits<std::int32_t>;
  const bool isWhole =
      number >= Limits::min() && number <= Limits::max() && std::trunc(number) == number;
  return isWhole ? PluralCategory(rule, static_cast<std::int64_t>(number)) : Few;
}

unsigned PluralCategory(int rule, std::int64_t number) {
  if (rule != ThreeFormRule)
    return number == 1 ? One : Few;

  const int lastTwoDigits = std::abs(static_cast<std::int32_t>(number) % 100);
  const int lastDigit = lastTwoDigits % 10;
  if (lastTwoDigits >= 5 && lastTwoDigits <= 20)
    return Many;
  if (lastDigit == 1)
    return One;
  return lastDigit >= 2 && lastDigit <= 4 ? Few : Many;
}

unsigned PluralCategory(int rule, std::uint64_t number) {
  return PluralCategory(rule, static_cast<std::int64_t>(number));
}

}  // namespace TextFormat
