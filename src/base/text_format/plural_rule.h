#pragma once

#include <cstdint>

namespace Messages {

/// The plural rule of the current language: 0 for three forms, anything else for two.
int GetPluralRule();

}  // namespace Messages

namespace TextFormat {

/// The form that a noun takes after the number.
/// Two forms: 0 after 1, else 1. Three forms: 0 after 1, 21, 31...; 1 after 2 to 4, 22 to 24...
/// and after fractions; else 2.
unsigned PluralCategory(int rule, double number);
unsigned PluralCategory(int rule, std::int64_t number);
unsigned PluralCategory(int rule, std::uint64_t number);

}  // namespace TextFormat
