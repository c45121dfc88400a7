#include "enterprise/command_line/klt5/commands/activities/activity_item.h"

#include <algorithm>
#include <limits>

#include "core/common/number_text.h"
#include "enterprise/command_line/klt5/commands/activities/activity_state_convert.h"
#include "enterprise/command_line/utils/string_utils.h"
#include "enterprise/command_line/utils/time_text.h"
#include "messages/activity_commands.h"
#include "types/activity_history.h"

namespace CommandLine {
namespace {

using Tol::History::Plain::ActivityArgumentView;
using Tol::History::Plain::ActivityDetailsView;
using Tol::History::Plain::ActivityView;
using Tol::History::Plain::CoreProgressView;

constexpr std::int64_t Whole = 100;

/// How far an activity is. Times are in seconds since 1970, and 0 when they are not set.
struct Course {
  explicit Course(const ActivityView& row)
    : Start(row.Period().StartTime().value_or(0)),
      Finish(row.Period().FinishTime().value_or(0)),
      Timestamp(row.Progress().Timestamp().value_or(0)),
      Total(row.Progress().Total()),
      Current(row.Progress().Current()) {}

  /// It may be above 100.
  std::optional<std::int64_t> GetPercent(std::int64_t withoutWork) const {
    if (!Total || !Current)
      return std::nullopt;
    return *Total == 0 ? withoutWork : *Current * Whole / *Total;
  }

  std::int64_t Start;
  std::int64_t Finish;
  /// When Current was measured.
  std::int64_t Timestamp;
  std::optional<std::uint32_t> Total;
  std::optional<std::uint32_t> Current;
};

std::u16string PercentText(std::int64_t percent) {
  return Common::ToDecimalText(percent) + u'%';
}

std::u16string GetProgressText(const ActivityView& row, const Course& course) {
  const CoreProgressView progress = row.Progress();
  if (progress.Exists() && !progress.IsSet())
    return PercentText(0);
  if (!progress.Exists() || !row.Period().Exists())
    return {};
  if (course.Finish != 0 && course.Start < course.Finish)
    return PercentText(Whole);
  const auto percent = course.GetPercent(0);
  return percent ? PercentText(*percent) : u"";
}

void FillTimes(ActivityItem& item, const Course& course, Common::TimeKind clock) {
  item.StartTime = clock == Common::TimeKind::Utc ? Utils::FormatDateTimeUtc(course.Start)
                                                  : Utils::FormatDateTime(course.Start);
  // A span that lacks either end would be counted from 1970.
  if (course.Start <= 0)
    return;
  if (course.Start <= course.Finish) {
    item.ElapsedTime = item.EstimatedTime = Utils::FormatTime(course.Finish - course.Start);
    return;
  }
  const auto percent = course.GetPercent(Whole);
  if (!percent || course.Timestamp <= 0)
    return;

  const std::int64_t elapsed = std::max<std::int64_t>(course.Timestamp - course.Start, 0);
  item.ElapsedTime = Utils::FormatTime(elapsed);
  if (elapsed <= std::numeric_limits<std::int64_t>::max() / Whole)
    item.EstimatedTime = Utils::FormatTime(elapsed * Whole / std::max<std::int64_t>(*percent, 1));
}

std::u16string ToText(std::optional<std::u16string_view> text) {
  return std::u16string(text.value_or(u""));
}

/// As Utils::Join joins them, without a text of each.
std::u16string GetSourcesText(const ActivityDetailsView& details) {
  std::u16string paths;
  for (const auto source : details.Sources()) {
    if (const auto path = source.ItemPath())
      paths.append(paths.empty() ? u"" : u", ").append(*path);
  }
  return paths;
}

std::u16string GetRestoredVmText(const ActivityArgumentView& argument) {
  using Options = MigrationManagement::VmRestoreOptionsView;
  if (const Options options = argument.VmOptions(); options.IsSet()) {
    // In this order, and no further than the first that is set.
    for (const auto name :
         {&Options::VMName, &Options::VMConfig, &Options::VMID, &Options::VMServerName}) {
      if (const auto text = (options.*name)())
        return std::u16string(*text);
    }
    if (const auto server = options.VMServerID())
      return Common::GuidToText(*server);
  }
  return ToText(argument.Restore().VM().Name());
}

std::u16string GetResourceText(const ActivityDetailsView& details) {
  const std::u16string sources = GetSourcesText(details);
  const ActivityArgumentView argument = details.Argument();
  return sources.empty() && argument.Exists() ? GetRestoredVmText(argument) : sources;
}

}  // namespace

ActivityItem MakeActivityItem(const ActivityView& row, Common::TimeKind clock) {
  const Course course(row);
  ActivityItem item{.Name = ToText(row.Name()),
                    .Machine = ToText(row.Details().MachineName()),
                    .Progress = GetProgressText(row, course),
                    .Resource = GetResourceText(row.Details())};
  if (const auto state = row.State())
    item.State = StateToString(*state);
  if (row.Progress().Exists())
    FillTimes(item, course, clock);
  if (const auto id = row.ID())
    item.Guid = Common::GuidToText(*id);
  if (const Common::Error* failure = row.CompletionResult())
    item.Result = Messages::GetText(*failure ? Msg::ResultFailed : Msg::ResultSucceeded);
  return item;
}

}  // namespace CommandLine
