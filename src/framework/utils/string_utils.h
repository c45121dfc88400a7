#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Small text routines of the command layer. Letters, digits and letter case are those of ASCII,
// whatever the locale.

namespace CommandLine::Utils {

// The empty text fails each of these tests.
bool StartsWithLetter(std::u16string_view text);
/// Only letters, digits and '_'.
bool IsIdentifier(std::u16string_view text);
bool IsAllDigits(std::u16string_view text);
bool EndsWithDigit(std::u16string_view text);
bool StartsWithDash(std::u16string_view text);
bool StartsWithDoubleDash(std::u16string_view text);

/// The letters, digits and '_' that the text begins with.
std::u16string_view LeadingIdentifier(std::u16string_view text);

std::u16string ToLower(std::u16string_view text);
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);
bool EqualsIgnoreCaseUtf8(std::u16string_view text, std::string_view keyword);
/// The empty needle is in every text.
bool ContainsIgnoreCase(std::u16string_view needle, std::u16string_view haystack);
bool ContainsIgnoreCaseUtf8(std::string_view needle, std::u16string_view haystack);

/// The text up to the first of the characters, or all of it.
std::u16string_view SubstrBeforeAnyOf(std::u16string_view text, std::u16string_view characters);
std::u16string_view TrimLeadingAnyOf(std::u16string_view text, std::u16string_view characters);

struct NameAndValue {
  /// In lower case.
  std::u16string Name;
  std::u16string Value;
};

/// Cuts the token at its first run of separators.
NameAndValue SplitNameValue(std::u16string_view token, std::u16string_view separators);

/// The pieces between the separators, empty ones included; none for the empty text.
std::vector<std::u16string> SplitByToken(std::u16string_view text, std::u16string_view separator);

/// Appends the items to `start` as "a, b, c". No comma goes in front of the first character.
std::u16string Join(std::span<const std::u16string> items, std::u16string start = {});
/// The words with one blank between each two.
std::u16string JoinWords(std::span<const std::u16string> words);

}  // namespace CommandLine::Utils
