#include <algorithm>
#include <span>
#include <vector>

#include "base/common/guid.h"
#include "base/common/guid_text.h"
#include "base/common/strict_conversion.h"
#include "command_shared/listing/query_filter.h"
#include "command_shared/listing/report_listing.h"
#include "commands/activities/activity_item.h"
#include "commands/activities/activity_state_convert.h"
#include "commands/activities/executors.h"
#include "definitions/types/activity_history/activity.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/bool_options.h"
#include "framework/options/filter_options.h"
#include "framework/report_reading/report_reading.h"
#include "framework/utils/string_utils.h"
#include "messages/activity_commands.h"
#include "messages/columns.h"
#include "messages/report_reads.h"

namespace CommandLine {
namespace {

using Tol::History::Plain::Activity;
using Tol::History::Plain::ActivityDetails;
using Tol::History::Plain::ActivityView;

constexpr Column Columns[] = {
    {Msg::ColumnName, 20},          {Msg::ColumnMachine, 20},   {Msg::ColumnState, 20},
    {Msg::ColumnProgress, 10},      {Msg::ColumnStartTime, 20}, {Msg::ColumnElapsedTime, 12},
    {Msg::ColumnEstimatedTime, 14}, {Msg::ColumnGuid, 36},      {Msg::ColumnResource, 20},
    {Msg::ColumnResult, 20},
};

// A row's cells are an item's texts.
static_assert(std::size(Columns) == ActivityItem::FieldCount);

constexpr QueryFilter Filters[] = {
    {"filter_state", Activity::StateKey(), ValueIn<std::uint32_t, StringToState>},
    {"filter_guid", Activity::IDKey(), GuidsIn},
};
constexpr std::size_t GuidFilter = 1;

constexpr ReportKey<ActivityView, Common::Guid> ActivityById{Activity::IDKey(), &ActivityView::ID,
                                                             Msg::ActivityWord, Msg::IdWord};

/// "'<name>' (<id>)". Made for each row of a listing held to its ids: written into memory taken
/// once.
std::u16string DescribeActivity(const Por::Unit& row) {
  const ActivityView activity(row);
  const std::u16string_view name = activity.Name().value_or(u"");
  constexpr std::size_t GuidLength = 36;
  std::u16string text;
  text.reserve(name.size() + GuidLength + 5);
  text.append(u"'").append(name).append(u"' (");
  Common::AppendGuidText(text, activity.ID().value_or(Common::Guid{}));
  text.append(u")");
  return text;
}

struct ListActivitiesOptions {
  explicit ListActivitiesOptions(OptionSource& source) {
    TextListOption resource{"filter_resource", IfEmpty::Keep};
    FlagOption utc{"utc"};
    Consume(source, resource, utc);
    Resources = ParseFilterValues(resource);
    AllResources = SelectsEverything(Resources);
    Clock = utc.IsEnabled() ? Common::TimeKind::Utc : Common::TimeKind::Local;

    Por::Unit pattern = Por::MakePattern(Tol::ActivityType);
    pattern[Activity::DetailsKey()][ActivityDetails::SpecificKey()] = Tol::BusinessActivity;
    // The rows of the activities asked for by id are held to those ids.
    Ids = std::move(ApplyQueryFilters(source, Filters, pattern)[GuidFilter].Guids);
    Report = Dml::MakeViewSpec(std::move(pattern));
  }

  /// The service applies the pattern; the filter of resources is ours.
  bool Selects(const ActivityItem& item) const {
    return AllResources || std::ranges::any_of(Resources, [&](const auto& part) {
             return Utils::ContainsIgnoreCase(part, item[ActivityItem::Resource]);
           });
  }

  /// Made once, and shared by the listing of every machine.
  Dml::ViewSpec Report;
  /// Those of "filter_guid"; none when it lets every activity pass.
  GuidsAsked Ids;
  std::vector<std::u16string> Resources;
  bool AllResources = false;
  Common::TimeKind Clock;
};

class ListActivitiesCommand final
  : public CommandWith<ListActivitiesOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    ActivityItem item;
    const auto makeRow = [&](const ActivityView& row, Cells& cells) {
      return MakeRow(row, item, cells);
    };
    const KeyedRead::Held holds[] = {OneRowEach(ActivityById, Options.Ids)};
    PrintReportHeld<ActivityView>(GetViewFactory(), u"activity", Columns, target, Options.Report,
                                  holds, RowNaming{.Describe = DescribeActivity}, makeRow);
  }

private:
  bool MakeRow(const ActivityView& row, ActivityItem& item, Cells& cells) const {
    MakeActivityItem(row, Options.Clock, item);
    if (!Options.Selects(item))
      return false;
    item.SwapTexts(cells);
    return true;
  }
};

}  // namespace

constexpr ExecutorEntry ListActivitiesExecutor = ExecutorOf<ListActivitiesCommand, [] {
  return ExecutorInfo{.Name = "ListActivitiesExecutor",
                      .Words = {"list", "activities"},
                      .Description = Msg::ListActivitiesDescription,
                      .Parameters = Msg::ListActivitiesParameters,
                      .Unlisted = "filter_resource",
                      .Further = "filter_guid filter_resource filter_state"};
}>();

}  // namespace CommandLine
