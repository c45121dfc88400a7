#pragma once

#include "framework/host_api/job_execution_handler.h"
#include "host/activities/activity_hold.h"
#include "host/activities/interrupt.h"
#include "host/activities/questioner.h"
#include "remoting/dml/post_office.h"
#include "requests/access/access_point.h"

namespace Host {

/// What an interrupt does to the activity that a command follows.
enum class OnInterrupt {
  /// The command has started it: the service is asked to stop it.
  Stop,
  /// It was there before the command, which may not end it: only the following ends.
  LeaveRunning,
};

/// Stays with one activity until it ends, asleep while nothing happens. Each of its rows is held to
/// `hold` (see ActivityHold) before anything of it is reported.
class ActivityFollower {
public:
  /// Its questions are shown as `line`, the line of the command's run, shows them.
  ActivityFollower(Binding::AccessPoint& service, const ActivityHold& hold, OnInterrupt onInterrupt,
                   CommandLine::JobExecutionHandler& handler, Console& console, AnswerPolicy policy,
                   const Common::ShownLine& line)
    : Service(service),
      Hold(hold),
      Activity(hold.Activity),
      Interrupt(onInterrupt),
      Handler(handler),
      Questions(console, std::move(policy), hold.Activity, line) {}

  /// Returns only if the service says that the activity succeeded, and throws Common::Error
  /// otherwise. After an interrupt (InterruptSignals) it throws Interrupted, once it has done to
  /// the activity what `onInterrupt` says, also when the interrupt has cut a wait of its own short;
  /// but an activity that it has asked to stop and then sees succeed within the interrupt's grace,
  /// as one that the stop reached too late, is a success as any other, after which the interrupt
  /// stands again (Workers::Interruption::Restore), as one that came once it had succeeded.
  void Follow(Dml::PostOffice& office);

private:
  /// Returns 0 once the activity has succeeded, and the signal of an interrupt that has come
  /// before.
  int Watch(Dml::PostOffice& office);
  /// Does to the activity what `onInterrupt` says, and throws Interrupted, but where it sees the
  /// activity succeed all the same.
  void Stop(Dml::PostOffice& office, int signal);
  void Report(const ActivityRow& row);
  void Finish(const ActivityRow& row);
  void Send(const std::optional<Questioner::Answer>& answer);

  Binding::AccessPoint& Service;
  const ActivityHold Hold;
  const Common::Guid Activity;
  const OnInterrupt Interrupt;
  CommandLine::JobExecutionHandler& Handler;
  Questioner Questions;

  // What the handler has been told.
  std::int64_t StartTime = 0;
  std::optional<std::uint32_t> Percent;
  std::u16string Message;
};

/// If an interrupt signal has come, throws Interrupted, and first asks the service to stop the
/// activity if `onInterrupt` says so, waiting at most the interrupt's grace for its answer.
void EndIfInterrupted(Binding::AccessPoint& service, const Common::Guid& activity,
                      OnInterrupt onInterrupt);

}  // namespace Host
