#include "command_shared/listing/report_listing.h"
#include "command_shared/listing/task_information.h"
#include "commands/tasks/executors.h"
#include "data/por/constraints.h"
#include "framework/addons_common/executor_of.h"
#include "framework/report_reading/report_reading.h"
#include "framework/utils/error_codes.h"
#include "messages/columns.h"
#include "messages/report_reads.h"
#include "messages/task_commands.h"
#include "types/protection_state.h"
#include "types/task.h"

namespace CommandLine {
namespace {

using Gtob::Dto::Plain::ProtectionPlan;
using Gtob::Dto::Plain::ProtectionPlanView;
using TaskManagement::Plain::DeployedTask;
using TaskManagement::Plain::DeployedTaskView;

constexpr Column Columns[] = {
    {Msg::ColumnName, 20},      {Msg::ColumnState, 20},      {Msg::ColumnLastResult, 20},
    {Msg::ColumnLastStart, 20}, {Msg::ColumnLastFinish, 20}, {Msg::ColumnUser, 20},
    {Msg::ColumnGuid, 36},      {Msg::ColumnPlanGuid, 36},   {Msg::ColumnPlanName, 20},
};

struct ListTasksOptions {
  explicit ListTasksOptions(OptionSource& source) : Plans(AddTaskQueryFilters(source, Pattern)) {}

  Por::Unit Pattern = Por::MakePattern(DeployedTask::TypeName());
  /// Those of "filter_plan_guid", which each row must hold to; none when it lets every task pass.
  std::vector<Common::Guid> Plans;
};

std::u16string TaskNameOf(const Por::Unit& row) {
  return std::u16string(DeployedTaskView(row).TaskObject().Name().value_or(u""));
}

constexpr ReportKey<ProtectionPlanView, Common::Guid> PlanById{
    ProtectionPlan::IDKey(), &ProtectionPlanView::ID, Msg::BackupPlanWord, Msg::IdWord};

std::u16string PlanNameOf(const Por::Unit& plan) {
  return std::u16string(ProtectionPlanView(plan).Name().value_or(u""));
}

/// The name of a plan, read from the target's plans report; empty when the plan is gone or the
/// report fails, since the row is worth printing without it. A report that answers with another
/// plan, or with two of the id, fails the listing: the name would be the wrong plan's.
std::u16string ReadPlanName(RemoteAccess& target, const Common::Guid& plan) {
  try {
    const std::optional<Por::Unit> row =
        ReadRowIfAny(target, Por::MakePattern(ProtectionPlan::TypeName()), PlanById, plan,
                     RowNaming{.Describe = PlanNameOf});
    return row ? PlanNameOf(*row) : std::u16string();
  } catch (const Common::Error& error) {
    if (error.GetCode() == Code::AnswerContradicted)
      throw;
    return {};
  }
}

class ListTasksCommand final : public CommandWith<ListTasksOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const PlanNameLookup planName = [&](const Common::Guid& plan) {
      return ReadPlanName(target, plan);
    };
    const KeyedRead::Held holds[] = {AnyRowsOf(Msg::TaskWord, Msg::PlanIdWord, &PlanOfTask,
                                               std::span<const Common::Guid>(Options.Plans))};
    PrintReportHeld<DeployedTaskView>(
        GetViewFactory(), u"task", Columns, target, Dml::MakeViewSpec(Options.Pattern), holds,
        RowNaming{.Describe = TaskNameOf},
        [&](const DeployedTaskView& row) { return MakeRow(row, planName); });
  }

private:
  static Cells MakeRow(const DeployedTaskView& row, const PlanNameLookup& planName) {
    TaskInformation info = MakeTaskInformation(row, planName);
    Cells cells;
    cells.reserve(std::size(Columns));
    for (std::u16string* text :
         {&info.Name, &info.State, &info.LastResult, &info.LastStart, &info.LastFinish, &info.User,
          &info.Guid, &info.PlanGuid, &info.PlanName})
      cells.push_back(std::move(*text));
    return cells;
  }
};

}  // namespace

constexpr ExecutorEntry ListTasksExecutor = ExecutorOf<ListTasksCommand, [] {
  return ExecutorInfo{.Name = "ListTasksExecutor",
                      .Words = {"list", "tasks"},
                      .Description = Msg::ListTasksDescription,
                      .Parameters = Msg::ListTasksParameters,
                      .Further = "filter_last_result filter_plan_guid filter_state filter_user"};
}>();

}  // namespace CommandLine
