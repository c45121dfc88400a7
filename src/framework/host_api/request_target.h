#pragma once

#include <memory>

#include "base/common/error.h"
#include "framework/host_api/job_execution_handler.h"

namespace Binding {
class Job;
class Request;
}  // namespace Binding
namespace Tol {
struct CommandMessage;
}

namespace CommandLine {

/// Carries work to a service and blocks until it has ended. Every failure is returned, whether it
/// is the service's, the connection's or the handler's. Nothing is ever sent twice.
///
/// An activity is followed to its end: its questions are answered, Ctrl-C asks the service to stop
/// one that the call has started, and success is returned only if the service says that it
/// succeeded. With --async the activity's id is printed instead, and the call returns once the
/// service has taken the work on.
/// Ctrl-C ends the program, by an exception that is no Common::Error and must not be caught.
class RequestTarget {
public:
  /// One call, which is waited for even with --async. The handler hears of its progress and its
  /// completion. On success the request has written its out-arguments.
  [[nodiscard]] virtual Common::Error Execute(std::unique_ptr<Binding::Request> request,
                                              JobExecutionHandler& handler) = 0;

  /// The same for a call whose job was made beforehand on this target's connection; not null.
  [[nodiscard]] virtual Common::Error ExecuteJob(std::unique_ptr<Binding::Job> job,
                                                 JobExecutionHandler& handler) = 0;

  /// Starts the message as an activity, and follows that. Its argument is traced as it is sent, as
  /// the line of the command's run shows it.
  [[nodiscard]] virtual Common::Error ExecuteCommandMessage(const Tol::CommandMessage& message,
                                                            JobExecutionHandler& handler) = 0;

  /// The same for a step that the command must wait for before it can go on, even with --async.
  /// A step's success is not the command's: should an interrupt stand once the step has
  /// succeeded, this fails with the code of an interrupt, and nothing more is to begin. What the
  /// step did stands, and the command may say so in the error that it ends with, which the
  /// program then reports as the interrupt's cause.
  [[nodiscard]] virtual Common::Error ExecutePreparatoryMessage(const Tol::CommandMessage& message,
                                                                JobExecutionHandler& handler) = 0;

  /// Makes the call that starts the deployed `task`, and follows the activity of that run.
  [[nodiscard]] virtual Common::Error RunTask(const Common::Guid& task,
                                              std::unique_ptr<Binding::Request> runNow,
                                              JobExecutionHandler& handler) = 0;

  /// The same for a task that the command must wait for before it can go on, even with --async,
  /// and which is a step as ExecutePreparatoryMessage's message is.
  [[nodiscard]] virtual Common::Error RunPreparatoryTask(const Common::Guid& task,
                                                         std::unique_ptr<Binding::Request> runNow,
                                                         JobExecutionHandler& handler) = 0;

  /// Follows an activity that was started before, even with --async. One that the service does not
  /// know is a failure. Ctrl-C ends the wait alone: the activity goes on.
  [[nodiscard]] virtual Common::Error WaitForObject(const Common::Guid& activity,
                                                    JobExecutionHandler& handler) = 0;

protected:
  ~RequestTarget() = default;
};

}  // namespace CommandLine
