#include "host/remote/service_request_target.h"

#include "base/common/format.h"
#include "base/workers/interruption.h"
#include "framework/utils/trace_utils.h"
#include "host/activities/activity_follower.h"
#include "host/activities/activity_view.h"
#include "host/error_codes.h"
#include "host/remote/start_activity.h"
#include "interfaces/message_processor.h"
#include "messages/host.h"
#include "requests/binding/request.h"

namespace Host {

using Common::Error;
using Common::Guid;

namespace {

/// With --async the output of a command is the id of the activity that it leaves running, alone:
/// the end of a step that it waited for on the way is not reported.
class StepHandler final : public CommandLine::JobExecutionHandlerDecoratorBase {
public:
  StepHandler(CommandLine::JobExecutionHandler& inner, bool async)
    : JobExecutionHandlerDecoratorBase(inner), Async(async) {}

  void OnCompleted() override {
    if (!Async)
      JobExecutionHandlerDecoratorBase::OnCompleted();
  }

private:
  const bool Async;
};

/// While the activity starts, the calls that an interrupt finds have their time to be answered, so
/// that the activity that they start can be stopped. A start that the service has not answered in
/// that time may still have begun work that nobody can now stop.
Guid StartUnlessInterrupted(const std::function<Guid()>& start) {
  const Workers::Interruption::Grace grace;
  // One that came before is no reason to begin.
  if (const int signal = Workers::Interruption::Take())
    throw Interrupted{.Report = Error(Code::Interrupted, Msg::CommandInterrupted),
                      .Signal = signal,
                      .Unhandled = true};
  try {
    return start();
  } catch (const Error& failure) {
    if (const int signal = Workers::Interruption::Take())
      throw Interrupted{Error(Code::Interrupted, Msg::InterruptedUnanswered).SetNested(failure),
                        signal};
    throw;
  }
}

/// A step is never the whole of the command's work: what it did stands, but the rest is yet to be
/// done, and an interrupt ends that as it ends any work. One that stands once the step has
/// succeeded, whenever it came (one whose stop reached the step too late stands again), ends the
/// command here, before anything more begins, by a failure that the command can tell its steps'
/// outcome with; the command's end is the interrupt's all the same.
Error EndStep(Error outcome) {
  Workers::Interruption::SetWorkDone(false);
  if (!outcome && Workers::Interruption::GetSignal() != 0)
    return Error(Code::Interrupted, Msg::InterruptedAfterStep);
  return outcome;
}

/// What the activity of the message must carry back: the argument that the message carried, which
/// a refusal quotes as `line` shows it. A message without one leaves nothing of its own in the row.
ActivityHold WorkOf(const Tol::CommandMessage& message, const Common::ShownLine& line) {
  if (!message.Argument)
    return {};
  return {.Argument = HeldArgument(message.Argument.get()), .Line = &line};
}

/// The message's argument in the trace, each value that it carries as the line shows a value (one
/// that the line read otherwise than typed as the line shows it), never searched for what the line
/// keeps back, which would write over a request that was sent whole.
void TraceArgument(const Tol::CommandMessage& message, const Common::ShownLine& line) {
  if (message.Argument)
    CommandLine::TraceRequest(Common::TraceLevel::Information, *message.Argument, line);
}

/// Where nothing is to follow the activity before something is done with it (with --async its id
/// is printed; after an interrupt that came while it started, it is stopped), the activity is held
/// once, as the view that follows one holds it, for the id of somebody else's work tells nothing of
/// this command's and is not this command's to stop. After an interrupt the read has its time to
/// be answered, as the start has.
void HoldUnfollowed(Dml::PostOffice& office, const ActivityHold& work) {
  const Workers::Interruption::Grace grace;
  try {
    HoldOnce(office, work);
  } catch (const Error& failure) {
    if (failure.GetCode() == Code::ActivityNotFound)
      throw;
    if (failure.GetCode() != Code::ActivityContradicted)
      throw MakeActivityLostError(work.Activity, failure);
    throw Error(Code::OutcomeUnknown, Format(Msg::StartedActivityNotOwn, work.Activity))
        .SetNested(failure);
  }
}

}  // namespace

Error ServiceRequestTarget::Execute(Binding::RequestPtr request, Handler& handler) try {
  return ExecuteJob(Service.GetAccessPoint()->CreateJob(std::move(request)), handler);
} catch (const Error& error) {
  return error;
}

Error ServiceRequestTarget::ExecuteJob(std::unique_ptr<Binding::Job> job, Handler& handler) try {
  job->Run([&](std::uint32_t percent) { handler.OnProgress(percent); }).ThrowIfFailed();
  handler.OnCompleted();
  return {};
} catch (const Error& error) {
  return error;
}

Error ServiceRequestTarget::ExecuteCommandMessage(const Tol::CommandMessage& message,
                                                  Handler& handler) {
  TraceArgument(message, Line);
  return RunActivity([&] { return StartCommand(Service, message); }, Waiting::UnlessAsync,
                     OnInterrupt::Stop, handler, WorkOf(message, Line));
}

Error ServiceRequestTarget::ExecutePreparatoryMessage(const Tol::CommandMessage& message,
                                                      Handler& handler) {
  TraceArgument(message, Line);
  StepHandler step(handler, Environment.IsAsync());
  return EndStep(RunActivity([&] { return StartCommand(Service, message); }, Waiting::Always,
                             OnInterrupt::Stop, step, WorkOf(message, Line)));
}

Error ServiceRequestTarget::RunTask(const Guid& task, Binding::RequestPtr runNow,
                                    Handler& handler) {
  return RunTask(task, std::move(runNow), Waiting::UnlessAsync, handler);
}

Error ServiceRequestTarget::RunPreparatoryTask(const Guid& task, Binding::RequestPtr runNow,
                                               Handler& handler) {
  StepHandler step(handler, Environment.IsAsync());
  return EndStep(RunTask(task, std::move(runNow), Waiting::Always, step));
}

Error ServiceRequestTarget::RunTask(const Guid& task, Binding::RequestPtr runNow, Waiting waiting,
                                    Handler& handler) try {
  // Not a part of the start, so that Ctrl-C during this wait keeps the task from running at all.
  const std::set<Guid> earlier = ReadRuns(Service, task);
  return RunActivity([&] { return StartTask(Service, task, earlier, std::move(runNow)); }, waiting,
                     OnInterrupt::Stop, handler, {.Task = task});
} catch (const Error& error) {
  return error;
}

/// The activity is somebody else's, or one that an earlier command left running: an interrupt ends
/// the wait alone.
Error ServiceRequestTarget::WaitForObject(const Guid& activity, Handler& handler) {
  return RunActivity([&] { return activity; }, Waiting::Always, OnInterrupt::LeaveRunning, handler);
}

Error ServiceRequestTarget::RunActivity(const std::function<Guid()>& start, Waiting waiting,
                                        OnInterrupt onInterrupt, Handler& handler,
                                        ActivityHold work) try {
  // This is new work, which is not done because an earlier step was.
  Workers::Interruption::SetWorkDone(false);
  // All that can fail beforehand does so before any work has begun.
  Binding::AccessPoint& accessPoint = *Service.GetAccessPoint();
  Dml::PostOffice& office = Service.GetPostOffice();

  const Guid activity = StartUnlessInterrupted(start);
  work.Activity = activity;
  const bool leftRunning = waiting == Waiting::UnlessAsync && Environment.IsAsync();
  if (leftRunning || (onInterrupt == OnInterrupt::Stop && Workers::Interruption::GetSignal() != 0))
    HoldUnfollowed(office, work);
  EndIfInterrupted(accessPoint, activity, onInterrupt);

  if (leftRunning) {
    Screen.PrintActivity(activity);
    Screen.Flush();
    // The id is out, and with it all that the command was to do: a signal from now on stops
    // nothing, and the id stands.
    const Error printed = Screen.CheckOutput();
    if (!printed)
      Workers::Interruption::SetWorkDone(true);
    return printed;
  }
  const AnswerPolicy policy{Environment.GetForceAnswer(), Environment.IsSilentMode()};
  ActivityFollower(accessPoint, work, onInterrupt, handler, Screen, policy, Line).Follow(office);
  return {};
} catch (const Error& error) {
  return error;
}

}  // namespace Host
