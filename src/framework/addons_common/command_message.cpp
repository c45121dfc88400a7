#include "framework/addons_common/command_message.h"

#include "data/por/copy.h"
#include "framework/utils/process_priority.h"
#include "framework/utils/trace_utils.h"

namespace CommandLine {

Tol::CommandMessage MakeCommandMessage(const Common::Guid& commandId, Por::Unit argument) {
  return {.Command = commandId,
          .Argument = Por::Share(std::move(argument)),
          .Environment = Por::Share(MakeTraceTagUnit())};
}

void SetPriority(Tol::CommandMessage& message, std::optional<std::uint32_t> priority) {
  if (priority)
    message.Environment = Por::Share(SetProcessPriority(message.Environment.get(), *priority));
}

void AddEnvironment(Tol::CommandMessage& message, const Por::SharedUnit& environment) {
  message.Environment = Por::Util::MergeSharedUnits(message.Environment, environment);
}

void Send(RemoteAccess& target, const Tol::CommandMessage& message, JobExecutionHandler& handler) {
  target.GetRequestTarget().ExecuteCommandMessage(message, handler).ThrowIfFailed();
}

void SendStep(RemoteAccess& target, const Tol::CommandMessage& message,
              JobExecutionHandler& handler) {
  target.GetRequestTarget().ExecutePreparatoryMessage(message, handler).ThrowIfFailed();
}

void SendInTurn(RemoteAccess& target, const std::vector<Tol::CommandMessage>& messages,
                JobExecutionHandler& handler) {
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (i + 1 < messages.size())
      SendStep(target, messages[i], handler);
    else
      Send(target, messages[i], handler);
  }
}

}  // namespace CommandLine
