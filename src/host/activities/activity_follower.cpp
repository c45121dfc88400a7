#include "host/activities/activity_follower.h"

#include <utility>

#include "base/common/format.h"
#include "base/workers/interruption.h"
#include "definitions/types/activity_history/activity.h"
#include "host/activities/activity_view.h"
#include "host/error_codes.h"
#include "interfaces/message_processor.h"
#include "messages/host.h"
#include "requests/access/run_request.h"

namespace Host {

using Common::Error;

namespace {

constexpr std::uint32_t Complete = 100;

/// The process may end soon after an interrupt: the stop must not wait longer than its calls do.
constexpr std::uint32_t StopAnswerTime =
    std::chrono::milliseconds(Workers::Interruption::GraceTime).count();

Error Control(Binding::AccessPoint& service, const Common::Guid& activity, Tol::Decision decision,
              std::optional<std::uint32_t> timeout = std::nullopt) {
  const Tol::ControlMessage message{.Subject = activity, .Operation = std::move(decision)};
  auto request = Tol::MessageProcessor::MakeControlRequest(message);
  if (timeout)
    return Binding::ExecuteWithTimeout(service, std::move(request), *timeout);
  return Binding::Detail::RunRequestScript(service, std::move(request));
}

}  // namespace

void ActivityFollower::Follow(Dml::PostOffice& office) try {
  ActivityView view(office, Hold);
  Handler.OnStarted(Activity);
  for (;;) {
    const std::vector<ActivityRow> rows = view.TakeRows();
    for (const ActivityRow& row : rows) {
      if (row.Completed)
        return Finish(row);
      Report(row);
    }
    EndIfInterrupted(Service, Activity, Interrupt);
    if (!rows.empty())
      Send(Questions.Update(rows.back().OpenQuestion));

    const int keyboard = Questions.GetDescriptor();
    const int interrupt = Workers::Interruption::GetDescriptor();
    if (AwaitReadable({interrupt, view.RequestChanges(), keyboard}) == keyboard)
      Send(Questions.ReadAnswer());
  }
} catch (const Error&) {
  // A view that an interrupt has cut short tells nothing of the activity, which is still to stop.
  EndIfInterrupted(Service, Activity, Interrupt);
  throw;
}

void ActivityFollower::Report(const ActivityRow& row) {
  if (row.StartTime != 0 && std::exchange(StartTime, row.StartTime) != row.StartTime)
    Handler.OnStartTime(StartTime);
  if (row.Percent && std::exchange(Percent, row.Percent) != row.Percent)
    Handler.OnProgress(*Percent);
  if (std::exchange(Message, row.Message) != row.Message && !Message.empty())
    Handler.OnMessage(Message);
}

void ActivityFollower::Finish(const ActivityRow& row) {
  Questions.Withdraw();
  Report(row);
  if (!row.Result)
    throw Error(Code::OutcomeUnknown, Format(Msg::ActivityWithoutResult, Activity));
  row.Result->ThrowIfFailed();
  // What is left is to tell it: a signal from now on has nothing to end.
  Workers::Interruption::SetWorkDone(true);

  if (Percent != Complete)
    Handler.OnProgress(Complete);
  if (row.Response)
    Handler.OnResponse(*row.Response);
  Handler.OnCompleted();
}

void ActivityFollower::Send(const std::optional<Questioner::Answer>& answer) {
  if (!answer)
    return;
  const auto solution =
      Por::Share(Por::Composite{{"QuestionID", answer->QuestionId}, {"Answer", answer->Text}});
  if (const Error failure = Control(Service, Activity, {Tol::AnswerAction, solution}))
    throw MakeActivityLostError(Activity, failure);
}

void EndIfInterrupted(Binding::AccessPoint& service, const Common::Guid& activity,
                      OnInterrupt onInterrupt) {
  const int signal = Workers::Interruption::Take();
  if (signal == 0)
    return;
  if (onInterrupt == OnInterrupt::LeaveRunning)
    throw Interrupted{Error(Code::Interrupted, Format(Msg::ActivityLeftRunning, activity)), signal};
  const Error failure = Control(service, activity, {Tol::StopAction}, StopAnswerTime);
  const auto text = failure ? Msg::ActivityNotStopped : Msg::ActivityStopRequested;
  throw Interrupted{Error(Code::Interrupted, Format(text, activity)).SetNested(failure), signal};
}

}  // namespace Host
