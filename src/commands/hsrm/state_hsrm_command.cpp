#include "base/common/messages.h"
#include "commands/hsrm/executors.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/view_factory.h"
#include "interfaces/hsrm.h"
#include "messages/hsrm_commands.h"

namespace CommandLine {
namespace {

Common::MessageId GetStateText(std::uint32_t state) {
  switch (state) {
    case 1:
      return Msg::HsrmStateDeactivated;
    case 2:
      return Msg::HsrmStateActivated;
    default:
      return Msg::HsrmStateUnknown;
  }
}

/// Holds the end of the question back until its answer has been shown.
class AnswerFirst final : public JobExecutionHandlerDecoratorBase {
public:
  using JobExecutionHandlerDecoratorBase::JobExecutionHandlerDecoratorBase;

  void OnCompleted() override { Completed = true; }

  bool Completed = false;
};

class StateHsrmCommand final : public RequestExecutorBase {
public:
  using RequestExecutorBase::RequestExecutorBase;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    std::uint32_t state = 0;
    AnswerFirst asking(handler);
    target.GetRequestTarget()
        .Execute(HsrmManagement::HsrmManager::MakeGetStateRequest(state), asking)
        .ThrowIfFailed();
    GetViewFactory().CreateTextView()->Write(
        OwnText(std::u16string(Messages::GetText(GetStateText(state))) + u'\n'));
    if (asking.Completed)
      handler.OnCompleted();
  }
};

}  // namespace

constexpr ExecutorEntry StateHsrmExecutor = ExecutorOf<StateHsrmCommand, [] {
  return ExecutorInfo{.Name = "StateHsrmExecutor",
                      .Words = {"state", "hsrm"},
                      .Description = Msg::StateHsrmDescription,
                      .Parameters = Msg::StateHsrmParameters};
}>();

}  // namespace CommandLine
