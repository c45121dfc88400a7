#include "commands/activities/activity_item.h"

#include <algorithm>
#include <array>
#include <limits>

#include "base/common/guid_text.h"
#include "base/common/number_text.h"
#include "commands/activities/activity_state_convert.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/time_text.h"
#include "messages/activity_commands.h"
#include "types/activity_history.h"

namespace CommandLine {
namespace {

using Tol::History::Plain::ActivityArgumentView;
using Tol::History::Plain::ActivityDetailsView;
using Tol::History::Plain::ActivityPeriodView;
using Tol::History::Plain::ActivityView;
using Tol::History::Plain::CoreProgressView;

constexpr std::int64_t Whole = 100;

/// How far an activity is. Times are in seconds since 1970, and 0 when they are not set.
struct Course {
  Course(const ActivityPeriodView& period, const CoreProgressView& progress)
    : Start(period.StartTime().value_or(0)),
      Finish(period.FinishTime().value_or(0)),
      Timestamp(progress.Timestamp().value_or(0)),
      Total(progress.Total()),
      Current(progress.Current()) {}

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

void AppendPercent(std::u16string& out, std::int64_t percent) {
  constexpr std::int64_t Base = 10;
  // Mostly up to a hundred.
  if (percent >= 0 && percent <= Whole) {
    std::array<char16_t, 4> units;
    char16_t* end = units.data();
    if (percent == Whole)
      end = std::copy_n(u"100", 3, end);
    else if (percent >= Base)
      end = Common::PutTwoDigits(end, static_cast<unsigned>(percent));
    else
      *end++ = static_cast<char16_t>(u'0' + percent);
    *end++ = u'%';
    out.append(units.data(), static_cast<std::size_t>(end - units.data()));
    return;
  }
  // The sign, the digits and the percent sign.
  std::array<char16_t, std::numeric_limits<std::int64_t>::digits10 + 3> units;
  char16_t* const end = units.data() + units.size();
  char16_t* start = end;
  *--start = u'%';
  auto magnitude = static_cast<std::uint64_t>(percent);
  if (percent < 0)
    magnitude = 0 - magnitude;
  do {
    *--start = static_cast<char16_t>(u'0' + magnitude % Base);
    magnitude /= Base;
  } while (magnitude != 0);
  if (percent < 0)
    *--start = u'-';
  out.append(start, static_cast<std::size_t>(end - start));
}

void AppendProgressText(std::u16string& out, const ActivityPeriodView& period,
                        const CoreProgressView& progress, const Course& course) {
  if (progress.Exists() && !progress.IsSet())
    return AppendPercent(out, 0);
  if (!progress.Exists() || !period.Exists())
    return;
  if (course.Finish != 0 && course.Start < course.Finish)
    return AppendPercent(out, Whole);
  if (const auto percent = course.GetPercent(0))
    AppendPercent(out, *percent);
}

void FillTimes(ActivityItem& item, const Course& course, Common::TimeKind clock) {
  Utils::AppendDateTime(item[ActivityItem::StartTime], course.Start, clock);
  // A span that lacks either end would be counted from 1970.
  if (course.Start <= 0)
    return;
  if (course.Start <= course.Finish) {
    Utils::AppendTime(item[ActivityItem::ElapsedTime], course.Finish - course.Start);
    item[ActivityItem::EstimatedTime].append(item[ActivityItem::ElapsedTime]);
    return;
  }
  const auto percent = course.GetPercent(Whole);
  if (!percent || course.Timestamp <= 0)
    return;

  const std::int64_t elapsed = std::max<std::int64_t>(course.Timestamp - course.Start, 0);
  Utils::AppendTime(item[ActivityItem::ElapsedTime], elapsed);
  if (elapsed <= std::numeric_limits<std::int64_t>::max() / Whole)
    Utils::AppendTime(item[ActivityItem::EstimatedTime],
                      elapsed * Whole / std::max<std::int64_t>(*percent, 1));
}

/// As Utils::Join joins them, without a text of each.
void AppendSourcesText(std::u16string& out, const ActivityDetailsView& details) {
  for (const auto source : details.Sources()) {
    if (const auto path = source.ItemPath())
      out.append(out.empty() ? std::u16string_view() : std::u16string_view(u", ")).append(*path);
  }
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
  return std::u16string(argument.Restore().VM().Name().value_or(u""));
}

void AppendResourceText(std::u16string& out, const ActivityDetailsView& details) {
  AppendSourcesText(out, details);
  // Most activities have sources, and no argument to look for.
  if (!out.empty())
    return;
  if (const ActivityArgumentView argument = details.Argument(); argument.Exists())
    out = GetRestoredVmText(argument);
}

}  // namespace

void MakeActivityItem(const ActivityView& row, Common::TimeKind clock, ActivityItem& item) {
  for (std::size_t field = 0; field < ActivityItem::FieldCount; ++field)
    item[static_cast<ActivityItem::Field>(field)].clear();
  // Each part is looked up once.
  const ActivityPeriodView period = row.Period();
  const CoreProgressView progress = row.Progress();
  const ActivityDetailsView details = row.Details();
  const Course course(period, progress);
  // Onto the cleared texts, so as to keep their capacity without the general replacement's checks.
  item[ActivityItem::Name].append(row.Name().value_or(u""));
  item[ActivityItem::Machine].append(details.MachineName().value_or(u""));
  AppendProgressText(item[ActivityItem::Progress], period, progress, course);
  AppendResourceText(item[ActivityItem::Resource], details);
  if (const auto state = row.State())
    item[ActivityItem::State].append(StateToString(*state));
  if (progress.Exists())
    FillTimes(item, course, clock);
  if (const auto id = row.ID())
    Common::AppendGuidText(item[ActivityItem::Guid], *id);
  if (const Common::Error* failure = row.CompletionResult())
    item[ActivityItem::Result].append(
        Messages::GetText(*failure ? Msg::ResultFailed : Msg::ResultSucceeded));
}

}  // namespace CommandLine
