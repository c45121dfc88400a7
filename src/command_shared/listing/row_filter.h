#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/host_api/option_source.h"

// The "--filter_..." options that a listing applies itself, to the cells of the rows that it
// prints, where the service offers no pattern for them (see query_filter.h for those that it does).
// A listing gives them as a table of the column that each one restricts:
//
//     constexpr RowFilter Filters[] = {{"filter_name", 0}, {"filter_type", 3}};
//
// A row passes a filter when its cell equals one of the filter's values, both in lower case. A
// filter that is not given, is given without values, or holds "all" in any letter case passes
// every row. There are no wildcards.

namespace CommandLine {

struct RowFilter {
  std::string_view Option;
  std::size_t Column;
};

class RowFilters {
public:
  /// Reads the filters' options, in the table's order.
  RowFilters(OptionSource& source, std::span<const RowFilter> filters);

  /// `row` has a cell for each column that a filter names.
  bool Matches(std::span<const std::u16string> row) const;

private:
  struct Filter {
    std::size_t Column;
    /// In lower case; "all" passes every cell.
    std::vector<std::u16string> Values;
  };

  std::vector<Filter> Filters;
};

}  // namespace CommandLine
