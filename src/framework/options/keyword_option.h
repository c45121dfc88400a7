#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "framework/options/trivial_option.h"
#include "framework/utils/parameter_errors.h"
#include "framework/utils/string_utils.h"

// An option whose value is one of a few words, in any letter case, is a table:
//
//     constexpr Keyword<Mode> Modes[] = {{u"fast", Mode::Fast}, {u"full", Mode::Full}};
//     KeywordOption<Modes> InventoryMode{"mode"};

namespace CommandLine {

template <typename T>
struct Keyword {
  std::u16string_view Word;
  T Value;
};

template <typename T, std::size_t Count>
std::optional<T> FindKeyword(const Keyword<T> (&keywords)[Count], std::u16string_view text) {
  for (const auto& [word, value] : keywords) {
    if (Utils::EqualsIgnoreCase(text, word))
      return value;
  }
  return std::nullopt;
}

/// Throws Code::InvalidValue for another text, quoting it as `shown` shows it.
template <const auto& Keywords>
auto ConvertKeyword(std::u16string_view text, const Common::ShownOnAsking& shown) {
  if (const auto value = FindKeyword(Keywords, text))
    return *value;
  throw MakeInvalidValueError(shown.Show());
}

/// The same, but the error lists the words.
template <const auto& Keywords>
auto ConvertListedKeyword(std::u16string_view text, const Common::ShownOnAsking& shown) {
  if (const auto value = FindKeyword(Keywords, text))
    return *value;
  std::vector<std::u16string_view> words;
  for (const auto& keyword : Keywords)
    words.push_back(keyword.Word);
  throw MakeInvalidValueErrorWithChoices(shown.Show(), words);
}

template <const auto& Keywords>
using KeywordOption = ValueOption<decltype(Keywords[0].Value), ConvertKeyword<Keywords>>;

template <const auto& Keywords>
using ListedKeywordOption =
    ValueOption<decltype(Keywords[0].Value), ConvertListedKeyword<Keywords>>;

}  // namespace CommandLine
