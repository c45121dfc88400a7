#include "command_shared/listing/query_filter.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "base/common/format.h"
#include "framework/options/filter_options.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "messages/parameters.h"

namespace CommandLine {

using Common::Error;

std::vector<std::vector<std::u16string>> ApplyQueryFilters(OptionSource& source,
                                                           std::span<const QueryFilter> filters,
                                                           Por::Unit& pattern) {
  std::deque<TextListOption> options;  // They cannot move.
  std::vector<OptionConsumer*> consumers;
  for (const QueryFilter& filter : filters)
    consumers.push_back(&options.emplace_back(filter.Option, Repeats::Allow));
  source.ConsumeBy(consumers);

  std::vector<std::vector<std::u16string>> restricting;
  for (std::size_t i = 0; i < filters.size(); ++i) {
    auto constraint = filters[i].MakeConstraint(options[i]);
    if (!constraint) {
      restricting.emplace_back();
      continue;
    }
    pattern[filters[i].Path].MatchTraitPattern(std::move(*constraint));
    const std::span<const std::u16string> values = GetRestrictingValues(options[i]);
    restricting.emplace_back(values.begin(), values.end());
  }
  return restricting;
}

std::span<const std::u16string> GetRestrictingValues(const TextListOption& option) {
  if (!option.IsGiven())
    return {};
  const std::vector<std::u16string>& values = option.Value();
  if (values.empty())
    throw Error(Code::EmptyValue, Format(Msg::ParameterValueEmpty, option.GetName()));
  if (Utils::EqualsIgnoreCase(values.front(), FilterEverything))
    return {};
  return values;
}

void ForEachFilterValue(const TextListOption& option,
                        const std::function<void(std::u16string_view)>& take) {
  for (const std::u16string& value : GetRestrictingValues(option)) {
    try {
      take(value);
    } catch (const Error& reason) {
      throw Error(Code::UnknownFilterValue,
                  Format(Msg::FilterValueUnknown, value, option.GetName()))
          .SetNested(reason);
    }
  }
}

std::set<std::u16string> GuidSpellings(std::u16string_view text) {
  std::u16string upper = ItemGuidKey(text);
  std::u16string lower = upper;
  std::ranges::transform(lower, lower.begin(), [](char16_t letter) {
    return letter >= u'A' && letter <= u'F' ? static_cast<char16_t>(letter - u'A' + u'a') : letter;
  });
  return {std::move(upper), std::move(lower)};
}

std::optional<Por::ValueConstraint> GuidTextIn(const TextListOption& option) {
  std::set<std::u16string> values;
  ForEachFilterValue(option, [&](std::u16string_view text) { values.merge(GuidSpellings(text)); });
  if (values.empty())
    return std::nullopt;
  return Por::MakeValueInConstraint(values);
}

std::vector<std::u16string> GuidKeys(std::span<const std::u16string> values) {
  std::vector<std::u16string> keys;
  // Never grown, so that each key stays where the set of those seen points to it.
  keys.reserve(values.size());
  std::unordered_set<std::u16string_view> seen;
  for (const std::u16string& value : values) {
    std::u16string key = ItemGuidKey(value);
    if (seen.contains(key))
      continue;
    keys.push_back(std::move(key));
    seen.insert(keys.back());
  }
  return keys;
}

}  // namespace CommandLine
