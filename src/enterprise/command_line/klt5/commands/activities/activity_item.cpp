#include "enterprise/command_line/klt5/commands/activities/activity_item.h"

#include <algorithm>
#include <limits>

#include "core/common/format.h"
#include "enterprise/command_line/klt5/commands/activities/activity_state_convert.h"
#include "enterprise/command_line/utils/string_utils.h"
#include "enterprise/command_line/utils/time_text.h"
#include "enterprise/common/por/array_utils.h"
#include "enterprise/common/por/set_fields.h"
#include "messages/activity_commands.h"

namespace CommandLine {
namespace {

using Por::FindSet;
using Por::ReadSet;
using Por::Unit;

constexpr std::int64_t Whole = 100;

/// How far an activity is. Times are in seconds since 1970, and 0 when they are not set.
struct Course {
  explicit Course(const Unit& row)
    : Start(ReadSet<std::int64_t>(row, "Period.StartTime").value_or(0)),
      Finish(ReadSet<std::int64_t>(row, "Period.FinishTime").value_or(0)),
      Timestamp(ReadSet<std::int64_t>(row, "Progress.Timestamp").value_or(0)),
      Total(ReadSet<std::uint32_t>(row, "Progress.Total")),
      Current(ReadSet<std::uint32_t>(row, "Progress.Current")) {}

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
  return Common::Format(u"{0}%", percent);
}

std::u16string GetProgressText(const Unit& row, const Course& course) {
  const Unit* progress = row.Find("Progress");
  if (progress && !Por::IsSet(*progress))
    return PercentText(0);
  if (!progress || !row.Has("Period"))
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

/// Throws for a value that is no text.
std::u16string GetText(const Unit& parent, std::string_view path) {
  const Unit* text = FindSet(parent, path);
  return text ? text->As<std::u16string>() : u"";
}

std::u16string GetSourcesText(const Unit& row) {
  const Unit* sources = row.Find("Details.Sources");
  if (!sources)
    return {};
  const auto elements = Por::GetArrayElements(*sources);
  std::vector<std::u16string> paths;
  paths.reserve(elements.size());
  for (const Unit& source : elements) {
    if (const Unit* path = FindSet(source, "ItemPath"))
      paths.push_back(path->As<std::u16string>());
  }
  return Utils::Join(paths);
}

std::u16string GetRestoredVmText(const Unit& argument) {
  if (const Unit* options = FindSet(argument, "VmOptions")) {
    for (const Por::Name name : {"VMName", "VMConfig", "VMID", "VMServerName"}) {
      if (const Unit* text = FindSet(*options, name))
        return text->As<std::u16string>();
    }
    if (const Unit* server = FindSet(*options, "VMServerID"))
      return Common::GuidToText(server->As<Common::Guid>());
  }
  return GetText(argument, "Restore.VM.Name");
}

std::u16string GetResourceText(const Unit& row) {
  const std::u16string sources = GetSourcesText(row);
  const Unit* argument = row.Find("Details.Argument");
  return sources.empty() && argument ? GetRestoredVmText(*argument) : sources;
}

}  // namespace

ActivityItem MakeActivityItem(const Unit& row, Common::TimeKind clock) {
  const Course course(row);
  ActivityItem item{.Name = ReadSet<std::u16string>(row, "Name").value_or(u""),
                    .Machine = GetText(row, "Details.MachineName"),
                    .Progress = GetProgressText(row, course),
                    .Resource = GetResourceText(row)};
  if (const auto state = ReadSet<std::uint32_t>(row, "State"))
    item.State = StateToString(*state);
  if (row.Has("Progress"))
    FillTimes(item, course, clock);
  if (const auto id = ReadSet<Common::Guid>(row, "ID"))
    item.Guid = Common::GuidToText(*id);
  if (const auto failure = ReadSet<Common::Error>(row, "CompletionResult"))
    item.Result = Messages::GetText(*failure ? Msg::ResultFailed : Msg::ResultSucceeded);
  return item;
}

}  // namespace CommandLine
