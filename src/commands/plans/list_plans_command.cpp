#include "command_shared/listing/report_listing.h"
#include "commands/plans/executors.h"
#include "commands/plans/plan_information.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/bool_options.h"
#include "framework/utils/value_text.h"
#include "messages/columns.h"
#include "messages/plan_commands.h"

namespace CommandLine {
namespace {

using Gtob::Dto::Plain::CentralizedPlanRowView;
using Gtob::Dto::Plain::ManagedPlanRowView;

constexpr Column ManagedColumns[] = {
    {Msg::ColumnName, 20},      {Msg::ColumnState, 20},   {Msg::ColumnStatus, 20},
    {Msg::ColumnLastStart, 20}, {Msg::ColumnUser, 20},    {Msg::ColumnGuid, 36},
    {Msg::ColumnNextStart, 20}, {Msg::ColumnEnabled, 20},
};

constexpr Column CentralizedColumns[] = {
    {Msg::ColumnName, 20},     {Msg::ColumnGuid, 36},          {Msg::ColumnOwner, 36},
    {Msg::ColumnTenantId, 36}, {Msg::ColumnTenantLocator, 36}, {Msg::ColumnTenant, 36},
    {Msg::ColumnEnabled, 20},
};

struct ListPlansOptions {
  explicit ListPlansOptions(OptionSource& source) : Protections(MakeProtectionPattern(source)) {
    Consume(source, Utc);
  }

  const Por::Unit Protections;
  FlagOption Utc{"utc"};
};

std::u16string GuidText(std::optional<Common::Guid> id) {
  return id ? Common::GuidToText(*id) : std::u16string();
}

std::u16string Text(std::optional<std::u16string_view> text) {
  return std::u16string(text.value_or(u""));
}

class ListPlansCommand final : public CommandWith<ListPlansOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const bool centralized = target.IsCentralizedTarget();
    const auto report = Dml::MakeViewSpec(MakePlansQuery(centralized));
    // A management server's plans are listed as they are: the filters are checked, not applied.
    if (centralized) {
      PrintReport<CentralizedPlanRowView>(GetViewFactory(), u"plan", CentralizedColumns, target,
                                          report, MakeCentralizedRow);
      return;
    }
    PrintReport<ManagedPlanRowView>(
        GetViewFactory(), u"plan", ManagedColumns, target, report,
        [&](const ManagedPlanRowView& plan) { return MakeManagedRow(plan, target); });
  }

private:
  /// Reads the plan's protections; a plan that none of them passes is left out.
  std::optional<Cells> MakeManagedRow(const ManagedPlanRowView& plan, RemoteAccess& target) const {
    PlanInformation info =
        BuildPlanInformation(plan, Options.Protections, target, Options.Utc.IsEnabled());
    if (!info.Found)
      return std::nullopt;
    return Cells{std::move(info.Name),      std::move(info.State),          std::move(info.Status),
                 std::move(info.LastStart), std::move(info.User),           std::move(info.Guid),
                 std::move(info.NextStart), Utils::BoolToText(info.Enabled)};
  }

  static Cells MakeCentralizedRow(const CentralizedPlanRowView& plan) {
    const auto tenant = plan.Tenant();
    return {Text(plan.Name()),
            GuidText(plan.ID()),
            GuidText(plan.OwnerID()),
            Text(tenant.ID()),
            Text(tenant.Locator()),
            Text(tenant.Name()),
            Utils::BoolToText(plan.Enabled().value_or(0) != 0)};
  }
};

}  // namespace

constexpr ExecutorEntry ListPlansExecutor = ExecutorOf<ListPlansCommand, [] {
  return ExecutorInfo{.Name = "ListPlansExecutor",
                      .Words = {"list", "plans"},
                      .Description = Msg::ListPlansDescription,
                      .Parameters = Msg::ListPlansParameters,
                      .Further = "filter_state filter_status filter_user"};
}>();

}  // namespace CommandLine
