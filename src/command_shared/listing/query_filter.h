#pragma once

#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "data/por/constraints.h"
#include "framework/options/trivial_option.h"

// The "--filter_..." options that the service applies. A listing gives them as a table:
//
//     constexpr QueryFilter Filters[] = {
//         {"filter_state", ".Statistics.State", ValueIn<std::uint32_t, StringToTaskState>},
//         {"filter_user", ".Statistics.Owner.Name", ValueIn<std::u16string, KeepOptionText>},
//     };

namespace CommandLine {

struct QueryFilter {
  std::string_view Option;
  /// The property that it restricts, as a path from the pattern's root.
  std::string_view Path;
  /// Gives nothing when the option lets every row pass.
  std::optional<Por::ValueConstraint> (*MakeConstraint)(const TextListOption& option);
};

/// Reads the filters' options, then writes their conditions into the pattern, in the table's order.
/// Returns, in that order too, the values by which each filter restricts the rows (none for one
/// that lets every row pass), for a listing that holds its rows to a filter of their keys.
std::vector<std::vector<std::u16string>> ApplyQueryFilters(OptionSource& source,
                                                           std::span<const QueryFilter> filters,
                                                           Por::Unit& pattern);

/// The values of a filter; none if the option is absent or its first value is "all", in any letter
/// case. Throws Code::EmptyValue for an option without values.
std::span<const std::u16string> GetRestrictingValues(const TextListOption& option);

/// Hands `take` each of those. Its error is thrown nested in Code::UnknownFilterValue.
void ForEachFilterValue(const TextListOption& option,
                        const std::function<void(std::u16string_view)>& take);

/// The condition that a property has one of the option's values. `Convert` throws for a text that
/// is no value.
template <Por::ValueType T, T (*Convert)(std::u16string_view)>
std::optional<Por::ValueConstraint> ValueIn(const TextListOption& option) {
  std::set<T> values;
  ForEachFilterValue(option, [&](std::u16string_view text) { values.insert(Convert(text)); });
  if (values.empty())
    return std::nullopt;
  return Por::MakeValueInConstraint(values);
}

}  // namespace CommandLine
