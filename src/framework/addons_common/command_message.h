#pragma once

#include <optional>
#include <vector>

#include "data/por/base_object.h"
#include "data/schema/unit_conversion.h"
#include "framework/host_api/remote_access.h"
#include "interfaces/message_processor.h"

// Most work goes to a service as one command message: the id of an operation and its argument.

namespace CommandLine {

/// The message, with a new trace tag in its environment. The argument is traced without its
/// secrets as the message is sent, by the run that sends it (RequestTarget).
Tol::CommandMessage MakeCommandMessage(const Common::Guid& commandId, Por::Unit argument);

inline Tol::CommandMessage MakeCommandMessage(const Common::Guid& commandId,
                                              const Por::BaseObject& record) {
  return MakeCommandMessage(commandId, record.CloneUnit());
}

template <Schema::Generated Struct>
requires(!std::derived_from<Struct, Por::BaseObject>) Tol::CommandMessage
    MakeCommandMessage(const Common::Guid& commandId, const Struct& plan) {
  return MakeCommandMessage(commandId, Por::Serialization::SerializeToUnit(plan));
}

/// Asks for the work to run at this priority, if there is one; see SetProcessPriority.
void SetPriority(Tol::CommandMessage& message, std::optional<std::uint32_t> priority);
/// Lays further settings over the message's environment.
void AddEnvironment(Tol::CommandMessage& message, const Por::SharedUnit& environment);

/// Sends the message and follows its activity. Throws its failure.
void Send(RemoteAccess& target, const Tol::CommandMessage& message, JobExecutionHandler& handler);

/// The same for a message that is just an operation and its argument: a unit, a record or a struct.
template <typename Argument>
void Send(RemoteAccess& target, const Common::Guid& commandId, const Argument& argument,
          JobExecutionHandler& handler) {
  Send(target, MakeCommandMessage(commandId, argument), handler);
}

/// The same for a step that must have ended before the command goes on, even with --async: only
/// the command's last message is left running, so that the id of its activity is all that prints.
void SendStep(RemoteAccess& target, const Tol::CommandMessage& message,
              JobExecutionHandler& handler);

/// Sends the messages in their order, each once the one before has succeeded; a failure ends the
/// command there. With --async the last alone is left running.
void SendInTurn(RemoteAccess& target, const std::vector<Tol::CommandMessage>& messages,
                JobExecutionHandler& handler);

}  // namespace CommandLine
