/*
 * Compares a backup's kind and creation time, both turned into text, with two lists of wanted
 * texts; it must pass both.
 */
#include "command_shared/listing/slice_item_filter.h"

#include <algorithm>

#include "command_shared/listing/slice_kind_convert.h"
#include "framework/options/filter_options.h"
#include "framework/utils/time_text.h"

namespace CommandLine {

SliceItemFilter::SliceItemFilter(std::vector<std::u16string> kinds,
                                 std::vector<std::u16string> dates)
  : Kinds(std::move(kinds)), Dates(std::move(dates)) {
  // Padded once here, so that MatchesTime needs only a plain comparison of beginnings.
  std::ranges::transform(Dates, Dates.begin(), Utils::PadDateText);
}

bool SliceItemFilter::Matches(const Sal::SliceInfo& slice) const {
  return MatchesKind(slice.Kind) && MatchesTime(slice.CreationTime);
}

bool SliceItemFilter::MatchesKind(Sal::SliceKind kind) const {
  // The kind is put into words only when the list restricts it, so a number that is no kind throws
  // only then.
  return SelectsEverything(Kinds) || IsFilterMatch(Kinds, SliceKindToString(kind));
}

bool SliceItemFilter::MatchesTime(std::int64_t time) const {
  if (SelectsEverything(Dates))
    return true;
  const std::u16string text = Utils::FormatDateTime(time);
  // A day without an hour passes every time of that day.
  return std::ranges::any_of(Dates, [&](const auto& date) { return text.starts_with(date); });
}

}  // namespace CommandLine
