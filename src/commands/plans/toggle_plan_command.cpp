// Enable plan and disable plan. The service has one command that flips a plan's state, so the
// command reads the plan first and sends it only when the state is not the one wanted. A flip
// carries no state, and one that another client sends at the same time flips it back, so the
// plan is read again once the flip's activity has ended: the state printed is the one read then.

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "commands/plans/executors.h"
#include "data/por/constraints.h"
#include "data/serialize/element_names.h"
#include "data/serialize/por/structure_traits.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/view_factory.h"
#include "framework/options/value_options.h"
#include "framework/report_reading/report_reading.h"
#include "framework/utils/output_fields.h"
#include "framework/utils/parameter_errors.h"
#include "messages/plan_commands.h"
#include "messages/report_reads.h"
#include "remoting/dml/view_spec.h"
#include "requests/plan_exchange/plan_error_codes.h"
#include "types/protection_state.h"

namespace CommandLine {
namespace {

using Gtob::Dto::Plain::ProtectionPlan;
using Gtob::Dto::Plain::ProtectionPlanView;

constexpr Common::Guid TogglePlanCommandId =
    Common::MakeGuid("A902AEC8-2DCD-11E0-8B92-FD70DFD72085");

/// A plan is enabled only by the value 1; one that does not say is enabled.
constexpr std::uint32_t EnabledValue = 1;

enum class Wanted : bool { Disabled, Enabled };

struct PlanState {
  std::u16string Name;
  bool Enabled = true;
};

struct TogglePlanOptions {
  explicit TogglePlanOptions(OptionSource& source) {
    Consume(source, Id);
    if (!Id.IsGiven())
      throw MakeMissingParameterError("id");
  }

  StrictGuidOption Id{"id"};
};

/// The toggle's argument: the plan's id as an optional that holds it.
Por::Unit MakeToggleArgument(const Common::Guid& plan) {
  return Por::Unit(plan)
      .AddTrait(Por::TraitName::IsOptional, Common::Widen(Serialization::ElementName::OptionalType))
      .AddTrait(Serialization::ElementName::IsNull, false);
}

constexpr ReportKey<ProtectionPlanView, Common::Guid> PlanById{
    ProtectionPlan::IDKey(), &ProtectionPlanView::ID, Msg::BackupPlanWord, Msg::IdWord};

/// The one plan of the target with this id; the service's report cannot select by it. Two plans
/// of one id are refused: which of them the toggle would flip is not to be known.
PlanState FindPlan(RemoteAccess& target, const Common::Guid& id) {
  const RowNaming naming{.Describe =
                             [](const Por::Unit& plan) {
                               return std::u16string(ProtectionPlanView(plan).Name().value_or(u""));
                             },
                         .Missing =
                             [](std::u16string_view) {
                               return Common::Error(Code::PlanNotFound, Msg::PlanNameNotFound);
                             }};
  const Por::Unit row =
      FindRowOf(target, Dml::MakeViewSpec(Por::MakePattern(ProtectionPlan::TypeName())), PlanById,
                id, naming);
  const ProtectionPlanView plan(row);
  return PlanState{.Name = std::u16string(plan.Name().value_or(u"")),
                   .Enabled = plan.Enabled().value_or(EnabledValue) == EnabledValue};
}

/// The plan as read after its flip: one left in the other state, by a flip of another that undid
/// this one or by a service that flipped nothing, fails the command, naming both states.
void RequireState(const PlanState& found, bool enable) {
  if (found.Enabled == enable)
    return;
  throw Common::Error(Code::PlanLeftInOtherState,
                      Format(enable ? Msg::PlanLeftDisabled : Msg::PlanLeftEnabled, found.Name));
}

template <Wanted State>
class TogglePlanCommand final : public CommandWith<TogglePlanOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const Common::Guid id = Options.Id.Value();
    const PlanState plan = FindPlan(target, id);
    WriteField(GetOutputWriter(), "plan_name", SentText(plan.Name));

    const bool enable = State == Wanted::Enabled;
    if (plan.Enabled != enable) {
      Send(target, TogglePlanCommandId, MakeToggleArgument(id), handler);
      // With --async the plan changes once its activity has run: that is not yet to be told.
      if (IsAsync())
        return;
      RequireState(FindPlan(target, id), enable);
    }
    // The plan's name is the service's: it alone is searched.
    const Common::ShownValue name = ShowSent(GetViewFactory().GetShownLine(), plan.Name);
    GetViewFactory().CreateTextView()->Write(
        OwnText(Format(enable ? Msg::PlanEnabled : Msg::PlanDisabled, name) + u'\n'));
  }
};

}  // namespace

constexpr ExecutorEntry EnablePlanExecutor = ExecutorOf<TogglePlanCommand<Wanted::Enabled>, [] {
  return ExecutorInfo{.Name = "EnablePlanExecutor",
                      .Words = {"enable", "plan"},
                      .Description = Msg::EnablePlanDescription,
                      .Parameters = Msg::PlanIdParameters};
}>();

constexpr ExecutorEntry DisablePlanExecutor = ExecutorOf<TogglePlanCommand<Wanted::Disabled>, [] {
  return ExecutorInfo{.Name = "DisablePlanExecutor",
                      .Words = {"disable", "plan"},
                      .Description = Msg::DisablePlanDescription,
                      .Parameters = Msg::PlanIdParameters};
}>();

}  // namespace CommandLine
