#pragma once

#include <string>
#include <vector>

#include "command_shared/sal/slice_info.h"

namespace CommandLine {

/// Selects backups by their kind and by when they were made.
class SliceItemFilter {
public:
  /// Both lists come from ParseFilterValues: "all" anywhere in one lets everything pass its test.
  /// A date is the beginning of "DD.MM.YYYY hh:mm:ss" in local time; see Utils::PadDateText.
  SliceItemFilter(std::vector<std::u16string> kinds, std::vector<std::u16string> dates);

  bool Matches(const Sal::SliceInfo& slice) const;

private:
  bool MatchesKind(Sal::SliceKind kind) const;
  bool MatchesTime(std::int64_t time) const;

  std::vector<std::u16string> Kinds;
  std::vector<std::u16string> Dates;
};

}  // namespace CommandLine
