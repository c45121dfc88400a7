/*
 * Turns a row of the tasks report into the texts of a listing, and the filter options into
 * conditions on the report's pattern. Two tables of words serve both directions: a row's flags are
 * written out as words, and a filter's word is looked up for its flag. The GUIDs of the plan
 * filter also go back to the caller, which can compare them with the plan that PlanOfTask reads
 * from a row.
 */
#include "command_shared/listing/task_information.h"

#include <algorithm>

#include "base/common/strict_conversion.h"
#include "command_shared/listing/query_filter.h"
#include "framework/options/keyword_option.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/time_text.h"

namespace CommandLine {
namespace {

using TaskManagement::Plain::DeployedTaskView;

// One flag each, lowest first. "need interaction" has its blank, and the result of bit 4 is
// spelled as the services and the scripts that read our output have always spelled it.
constexpr Keyword<std::uint32_t> States[] = {
    {u"idle", 1}, {u"waiting", 2}, {u"running", 4}, {u"need interaction", 8}, {u"stopping", 16},
};

constexpr Keyword<std::uint32_t> LastResults[] = {
    {u"not_run_yet", 1}, {u"succeeded", 2}, {u"succeded_with_warnings", 4},
    {u"failed", 8},      {u"stopped", 16},
};

template <std::size_t Count>
std::u16string FlagsToText(const Keyword<std::uint32_t> (&words)[Count], std::uint32_t flags) {
  std::u16string text;
  // The table's order sets the order of the words. With States, 5 is 1 and 4 and gives
  // "idlerunning"; 32 is in no entry and adds nothing.
  for (const auto& [word, flag] : words) {
    if ((flags & flag) != 0)
      text += word;
  }
  return text;
}

// Takes one word for one flag: a run of several, as FlagsToText may give, is refused.
template <std::size_t Count>
std::uint32_t TextToFlag(const Keyword<std::uint32_t> (&words)[Count], std::u16string_view word) {
  // The whole of each code unit counts, so a letter of another script never passes for a Latin one.
  if (const auto flag = FindKeyword(words, word))
    return *flag;
  // For a filter's value, ForEachFilterValue throws this nested in Code::UnknownFilterValue.
  throw Common::Error(Code::InvalidArgument);
}

constexpr QueryFilter Filters[] = {
    {"filter_last_result", ".Statistics.LastResult",
     ValueIn<std::uint32_t, StringToTaskLastResult>},
    {"filter_state", ".Statistics.State", ValueIn<std::uint32_t, StringToTaskState>},
    {"filter_user", ".Statistics.Owner.Name", ValueIn<std::u16string, KeepOptionText>},
    {"filter_plan_guid", ".TaskObject.CreatorID", GuidsIn},
};
// Index of "filter_plan_guid" in Filters, from 0. It must follow that entry if the table changes:
// the entries made by ValueIn leave no GUIDs, so a wrong index would return an empty list, as if
// no plan had been asked.
constexpr std::size_t PlanFilter = 3;

std::u16string ToText(std::optional<std::u16string_view> text) {
  return std::u16string(text.value_or(u""));
}

}  // namespace

std::u16string TaskStateToText(std::uint32_t state) {
  return FlagsToText(States, state);
}

std::u16string TaskLastResultToText(std::uint32_t result) {
  return FlagsToText(LastResults, result);
}

std::uint32_t StringToTaskState(std::u16string_view word) {
  return TextToFlag(States, word);
}

std::uint32_t StringToTaskLastResult(std::u16string_view word) {
  return TextToFlag(LastResults, word);
}

TaskInformation MakeTaskInformation(const DeployedTaskView& task, const PlanNameLookup& planName) {
  const auto header = task.TaskObject();
  const auto counters = task.Statistics();
  TaskInformation info{.Name = ToText(header.Name()), .User = ToText(counters.Owner().Name())};
  // An absent number leaves the text empty, just as a 0 does.
  if (const auto state = counters.State())
    info.State = TaskStateToText(*state);
  if (const auto result = counters.LastResult())
    info.LastResult = TaskLastResultToText(*result);
  // An absent time is formatted as 0, so the two cannot be told apart in the listing.
  info.LastStart = Utils::FormatDateTime(counters.LastRunTime().value_or(0));
  info.LastFinish = Utils::FormatDateTime(counters.LastFinishTime().value_or(0));
  if (const auto id = header.ID())
    info.Guid = Common::GuidToText(*id);
  // A null GUID counts as no plan, like an absent one: the lookup is not called and both plan
  // texts stay empty.
  if (const auto plan = header.CreatorID(); plan && !plan->IsNull()) {
    info.PlanGuid = Common::GuidToText(*plan);
    info.PlanName = planName(*plan);
  }
  return info;
}

std::vector<Common::Guid> AddTaskQueryFilters(OptionSource& source, Por::Unit& pattern) {
  // The returned list is a temporary, so the GUIDs are moved out of it before it is destroyed.
  const GuidsAsked plans = std::move(ApplyQueryFilters(source, Filters, pattern)[PlanFilter].Guids);
  return {plans.InOrder().begin(), plans.InOrder().end()};
}

std::optional<Common::Guid> PlanOfTask(const Por::Unit& row) {
  // A null GUID is returned as it stands, whereas MakeTaskInformation takes it for no plan.
  return DeployedTaskView(row).TaskObject().CreatorID();
}

}  // namespace CommandLine
