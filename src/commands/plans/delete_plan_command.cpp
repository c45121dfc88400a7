#include "commands/plans/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/value_options.h"
#include "messages/plan_commands.h"
#include "requests/plan_exchange/plan_error_codes.h"

namespace CommandLine {
namespace {

constexpr Common::Guid DeletePlanCommandId =
    Common::MakeGuid("C006D24E-E6ED-494a-9789-237CD3A814E7");

struct DeletePlanOptions {
  explicit DeletePlanOptions(OptionSource& source) { Consume(source, Id); }

  StrictGuidOption Id{"id"};
};

/// Deleting is the work of an activity, which is followed to its end: a plan that could not be
/// deleted fails the command.
class DeletePlanCommand final : public CommandWith<DeletePlanOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  /// A missing id is found only here, after the options that nothing took have been refused.
  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    if (!Options.Id.IsGiven())
      throw Common::Error(Code::MissingPlanId, Msg::PlanIdNotDefined);
    Send(target, DeletePlanCommandId, Por::Unit(Options.Id.Value()), handler);
  }
};

}  // namespace

constexpr ExecutorEntry DeletePlanExecutor = ExecutorOf<DeletePlanCommand, [] {
  return ExecutorInfo{.Name = "DeletePlanExecutor",
                      .Words = {"delete", "plan"},
                      .Description = Msg::DeletePlanDescription,
                      .Parameters = Msg::PlanIdParameters};
}>();

}  // namespace CommandLine
