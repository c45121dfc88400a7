#pragma once

#include <functional>

#include "base/common/shown_text.h"
#include "framework/host_api/environment_options.h"
#include "framework/host_api/request_target.h"
#include "host/activities/activity_follower.h"
#include "host/activities/activity_hold.h"
#include "host/console/console.h"
#include "host/remote/service_connection.h"

namespace Host {

/// Ctrl-C, SIGTERM or SIGHUP during an activity leaves these operations as the exception
/// Interrupted. The service is asked to stop the activity first, unless the operation only waits
/// for one that was started before. The argument of each command message is traced as it is sent,
/// without what `line`, the line of the run that sends it, keeps back.
class ServiceRequestTarget final : public CommandLine::RequestTarget {
public:
  using Handler = CommandLine::JobExecutionHandler;

  ServiceRequestTarget(ServiceConnection& service,
                       const CommandLine::EnvironmentOptions& environment, Console& console,
                       const Common::ShownLine& line)
    : Service(service), Environment(environment), Screen(console), Line(line) {}

  Common::Error Execute(std::unique_ptr<Binding::Request> request, Handler& handler) override;
  Common::Error ExecuteJob(std::unique_ptr<Binding::Job> job, Handler& handler) override;
  Common::Error ExecuteCommandMessage(const Tol::CommandMessage& message,
                                      Handler& handler) override;
  Common::Error ExecutePreparatoryMessage(const Tol::CommandMessage& message,
                                          Handler& handler) override;
  Common::Error RunTask(const Common::Guid& task, std::unique_ptr<Binding::Request> runNow,
                        Handler& handler) override;
  Common::Error RunPreparatoryTask(const Common::Guid& task,
                                   std::unique_ptr<Binding::Request> runNow,
                                   Handler& handler) override;
  Common::Error WaitForObject(const Common::Guid& activity, Handler& handler) override;

private:
  enum class Waiting { Always, UnlessAsync };

  Common::Error RunTask(const Common::Guid& task, std::unique_ptr<Binding::Request> runNow,
                        Waiting waiting, Handler& handler);
  /// `start` gives the id of the activity, whose rows are held to it and to what `work` says the
  /// command sent to start it (nothing, for one that was there before): see ActivityHold.
  Common::Error RunActivity(const std::function<Common::Guid()>& start, Waiting waiting,
                            OnInterrupt onInterrupt, Handler& handler, ActivityHold work = {});

  ServiceConnection& Service;
  const CommandLine::EnvironmentOptions& Environment;
  Console& Screen;
  const Common::ShownLine& Line;
};

}  // namespace Host
