#include "command_shared/listing/row_filter.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "framework/options/filter_options.h"

namespace CommandLine {

RowFilters::RowFilters(OptionSource& source, std::span<const RowFilter> filters) {
  std::deque<TextListOption> options;  // They cannot move.
  std::vector<OptionConsumer*> consumers;
  for (const RowFilter& filter : filters)
    consumers.push_back(&options.emplace_back(filter.Option, IfEmpty::Keep));
  source.ConsumeBy(consumers);

  // A filter that passes every row is not kept, so that a row is not compared with it.
  for (std::size_t i = 0; i < filters.size(); ++i) {
    std::vector<std::u16string> values = ParseFilterValues(options[i]);
    if (!SelectsEverything(values))
      Filters.push_back({filters[i].Column, std::move(values)});
  }
}

bool RowFilters::Matches(std::span<const std::u16string> row) const {
  return std::ranges::all_of(Filters, [&](const Filter& filter) {
    return IsFilterMatch(filter.Values, row[filter.Column]);
  });
}

}  // namespace CommandLine
