#pragma once

#include "enterprise/command_line/host_api/job_execution_handler.h"
#include "enterprise/common/dml/post_office.h"
#include "enterprise/common/ipc/access/access_point.h"
#include "platform/host/activities/interrupt.h"
#include "platform/host/activities/questioner.h"

namespace Host {

/// Stays with one activity until it ends, asleep while nothing happens.
class ActivityFollower {
public:
  ActivityFollower(Binding::AccessPoint& service, const Common::Guid& activity,
                   CommandLine::JobExecutionHandler& handler, Console& console, AnswerPolicy policy)
    : Service(service),
      Activity(activity),
      Handler(handler),
      Questions(console, std::move(policy), activity) {}

  /// Returns only if the service says that the activity succeeded, and throws Common::Error
  /// otherwise. After an interrupt (InterruptSignals) it asks the service to stop the activity, and
  /// throws Interrupted.
  void Follow(Dml::PostOffice& office, const InterruptGuard& interrupts);

private:
  void Report(const ActivityRow& row);
  void Finish(const ActivityRow& row);
  void Send(const std::optional<Questioner::Answer>& answer);

  Binding::AccessPoint& Service;
  const Common::Guid Activity;
  CommandLine::JobExecutionHandler& Handler;
  Questioner Questions;

  // What the handler has been told.
  std::int64_t StartTime = 0;
  std::optional<std::uint32_t> Percent;
  std::u16string Message;
};

/// If an interrupt signal has come, asks the service to stop the activity and throws Interrupted.
void StopIfInterrupted(const InterruptGuard& interrupts, Binding::AccessPoint& service,
                       const Common::Guid& activity);

}  // namespace Host
