#include "commands/activities/executors.h"
#include "definitions/types/activity_history/activity.h"
#include "framework/addons_common/executor_of.h"
#include "interfaces/message_processor.h"
#include "machine_lookups/id_retriever.h"
#include "messages/activity_commands.h"

namespace CommandLine {
namespace {

class StopActivityCommand final : public CommandWith<IdOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const Tol::ControlMessage stop{.Subject = Options.Id, .Operation = {.Action = Tol::StopAction}};
    target.GetRequestTarget()
        .Execute(Tol::MessageProcessor::MakeControlRequest(stop), handler)
        .ThrowIfFailed();
  }
};

}  // namespace

constexpr ExecutorEntry StopActivityExecutor = ExecutorOf<StopActivityCommand, [] {
  return ExecutorInfo{.Name = "StopActivityExecutor",
                      .Words = {"stop", "activity"},
                      .Description = Msg::StopActivityDescription,
                      .Parameters = Msg::StopActivityParameters};
}>();

}  // namespace CommandLine
