#include "framework/options/filter_options.h"

#include <algorithm>

#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/time_text.h"
#include "messages/options.h"

namespace CommandLine {

std::vector<std::u16string> ParseFilterValues(const TextListOption& option) {
  std::vector<std::u16string> filter;
  if (option.IsGiven()) {
    for (const Common::TypedText& text : option.Value())
      filter.push_back(Utils::ToLower(text.Typed()));
  }
  if (filter.empty())
    filter.emplace_back(FilterEverything);
  return filter;
}

bool SelectsEverything(std::span<const std::u16string> filter) {
  return std::ranges::find(filter, FilterEverything) != filter.end();
}

bool IsFilterMatch(std::span<const std::u16string> filter, std::u16string_view name) {
  return std::ranges::any_of(filter, [&](const std::u16string& value) {
    return value == FilterEverything || Utils::EqualsIgnoreCase(value, name);
  });
}

void ValidateDateOption(const TextListOption& option) {
  const std::vector<Common::TypedText> dates = option.ValueOr({});
  if (dates.empty() || dates.front() == FilterEverything)
    return;
  if (!std::ranges::all_of(dates, [](const Common::TypedText& date) {
        return Utils::IsValidDateText(date.Typed());
      }))
    throw Common::Error(Code::InvalidDate, Msg::DateFormatInvalid);
}

}  // namespace CommandLine
