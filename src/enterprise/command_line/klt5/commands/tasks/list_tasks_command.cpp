#include "enterprise/command_line/klt5/commands/tasks/executors.h"
#include "enterprise/command_line/listing/report_listing.h"
#include "enterprise/command_line/listing/task_information.h"
#include "enterprise/command_support/addons_common/executor_of.h"
#include "enterprise/common/por/constraints.h"
#include "messages/columns.h"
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
  explicit ListTasksOptions(OptionSource& source) { AddTaskQueryFilters(source, Pattern); }

  Por::Unit Pattern = Por::MakePattern(DeployedTask::TypeName());
};

/// The name of a plan, read from the target's plans report; empty when the plan is gone or the
/// report fails, since the row is worth printing without it.
std::u16string ReadPlanName(RemoteAccess& target, const Common::Guid& plan) {
  Por::Unit pattern = Por::MakePattern(ProtectionPlan::TypeName());
  pattern[ProtectionPlan::IDKey()] = plan;
  std::u16string name;
  const Common::Error failure =
      target.GetReportAccess().ReadReport(Dml::MakeViewSpec(pattern), [&](const Por::Unit& row) {
        // The last one that has a name wins, should the service send several.
        if (const auto text = ProtectionPlanView(row).Name())
          name = *text;
      });
  static_cast<void>(failure);
  return name;
}

class ListTasksCommand final : public CommandWith<ListTasksOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const override {
    const PlanNameLookup planName = [&](const Common::Guid& plan) {
      return ReadPlanName(target, plan);
    };
    PrintReport<DeployedTaskView>(
        GetViewFactory(), u"task", Columns, target, Dml::MakeViewSpec(Options.Pattern),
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

constexpr ExecutorEntry ListTasksExecutor =
    ExecutorOf<ListTasksCommand>({.Name = "ListTasksExecutor",
                                  .Words = {"list", "tasks"},
                                  .Description = Msg::ListTasksDescription,
                                  .Parameters = Msg::ListTasksParameters});

}  // namespace CommandLine
