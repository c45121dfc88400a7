#include "host/activities/activity_follower.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

#include "base/common/format.h"
#include "base/workers/interruption.h"
#include "definitions/types/activity_history/activity.h"
#include "framework/utils/time_text.h"
#include "host/activities/activity_view.h"
#include "host/activities/bell.h"
#include "host/error_codes.h"
#include "interfaces/message_processor.h"
#include "messages/host.h"
#include "requests/access/run_request.h"
#include "requests/access/unanswered.h"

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

/// Between two looks at an activity that has been asked to stop.
constexpr std::chrono::milliseconds EndLookInterval{100};

using Clock = Workers::Interruption::Clock;

/// One read of the activity's row, which comes on a thread of the office.
class Look final : public Dml::ReportReader, public Async::ActionHandler {
public:
  void Consume(const Por::Unit& item) override {
    const std::lock_guard lock(Mutex);
    Rows.emplace_back(item);
  }

  /// It rings under the lock, so that the reader that the bell wakes, which takes the lock before
  /// it lets the look go, lets it go only once this call is done with it.
  void Completed(const Error& result) override {
    const std::lock_guard lock(Mutex);
    Failure = result;
    Done = true;
    Ended.Ring();
  }

  /// Until the read has ended, and its handler is done with the look.
  void AwaitCompleted() {
    for (std::unique_lock lock(Mutex); !Done; lock.lock()) {
      lock.unlock();
      AwaitReadable({Ended.GetDescriptor()});
    }
  }

  /// The row, where the read has shown one, and only one, of the activity that the hold lets pass.
  std::optional<ActivityRow> Take(const ActivityHold& hold) {
    const std::lock_guard lock(Mutex);
    if (Failure || Rows.size() != 1 || Refuse(hold, Rows.front()))
      return std::nullopt;
    return Rows.front();
  }

  const Bell Ended;

private:
  std::mutex Mutex;
  std::vector<ActivityRow> Rows;
  Error Failure;
  bool Done = false;
};

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

/// The activity's last row, once a look shows it ended, if one does before `deadline`. Each look
/// reads the activity once, and is given up at the deadline: the view of its changes may be gone
/// with the interrupt, which ends the subscription of the whole connection, and a service that
/// has stopped answering is not waited for.
std::optional<ActivityRow> AwaitEnd(Dml::PostOffice& office, const ActivityHold& hold,
                                    Clock::time_point deadline) {
  for (;;) {
    const auto look = std::make_shared<Look>();
    const Async::JobPtr job =
        office.OpenStaticView(Core::EntryPoint::Here(), SelectActivity(hold.Activity), look, *look);
    if (AwaitReadable({look->Ended.GetDescriptor()}, MillisecondsUntil(deadline)) < 0) {
      if (job)
        job->Cancel();
      // Its handler is called all the same, and must be before the look goes.
      look->AwaitCompleted();
      return std::nullopt;
    }
    if (const std::optional<ActivityRow> row = look->Take(hold); row && row->Completed)
      return row;
    if (Clock::now() + EndLookInterval >= deadline)
      return std::nullopt;
    std::this_thread::sleep_for(EndLookInterval);
  }
}

}  // namespace

void ActivityFollower::Follow(Dml::PostOffice& office) {
  int signal = 0;
  try {
    signal = Watch(office);
  } catch (const Error&) {
    // A view that an interrupt has cut short tells nothing of the activity, which is still to stop.
    signal = Workers::Interruption::Take();
    if (signal == 0)
      throw;
  }
  if (signal != 0)
    Stop(office, signal);
}

int ActivityFollower::Watch(Dml::PostOffice& office) {
  ActivityView view(office, Hold);
  Handler.OnStarted(Activity);
  for (;;) {
    const std::vector<ActivityRow> rows = view.TakeRows();
    for (const ActivityRow& row : rows) {
      if (!row.Completed) {
        Report(row);
        continue;
      }
      Finish(row);
      return 0;
    }
    if (const int signal = Workers::Interruption::Take())
      return signal;
    if (!rows.empty())
      Send(Questions.Update(rows.back().OpenQuestion));

    const int keyboard = Questions.GetDescriptor();
    const int interrupt = Workers::Interruption::GetDescriptor();
    if (AwaitReadable({interrupt, view.RequestChanges(), keyboard}) == keyboard)
      Send(Questions.ReadAnswer());
  }
}

void ActivityFollower::Stop(Dml::PostOffice& office, int signal) {
  if (Interrupt == OnInterrupt::LeaveRunning)
    throw Interrupted{Error(Code::Interrupted, Format(Msg::ActivityLeftRunning, Activity)), signal};
  const auto graceOver = Clock::now() + Workers::Interruption::GraceTime;
  const Error failure = Control(Service, Activity, {Tol::StopAction}, StopAnswerTime);
  const auto text = failure ? Msg::ActivityNotStopped : Msg::ActivityStopRequested;
  const Interrupted stopped{Error(Code::Interrupted, Format(text, Activity)).SetNested(failure),
                            signal};
  // The activity may have ended before the stop reached it. Its end, where it shows within the
  // grace, tells what is: one that has succeeded all the same is done, and told as done. A service
  // that has not answered the stop is not asked again.
  if (Binding::IsUnanswered(failure))
    throw stopped;
  std::optional<ActivityRow> end;
  try {
    end = AwaitEnd(office, Hold, graceOver);
  } catch (const Error&) {
  }
  if (!end || !end->Result || *end->Result)
    throw stopped;
  // Its outcome stands, as if the interrupt had come just after it; and so the interrupt stands
  // again, so that the command, or the batch, begins nothing more for the success of this one.
  try {
    Finish(*end);
  } catch (...) {
    Workers::Interruption::Restore(signal);
    throw;
  }
  Workers::Interruption::Restore(signal);
}

void ActivityFollower::Report(const ActivityRow& row) {
  // An activity begins once. A row that dates its beginning anew is not that activity's: it would
  // pass the work of another time for this command's, and whatever is held to its start with it.
  if (StartTime != 0 && row.StartTime != StartTime) {
    throw MakeActivityLostError(
        Activity, Error(Code::ActivityContradicted,
                        Format(Msg::ActivityStartMoved, Activity,
                               CommandLine::Utils::FormatDateTime(StartTime),
                               row.StartTime ? CommandLine::Utils::FormatDateTime(row.StartTime)
                                             : std::u16string(u"no time"))));
  }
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
