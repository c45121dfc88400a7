// Commands that act on one task. Each ends with the task manager's answer: none follows the task.

#include "messages/task_commands.h"

#include "commands/tasks/executors.h"
#include "framework/addons_common/executor_of.h"
#include "interfaces/task.h"
#include "machine_lookups/id_retriever.h"

namespace CommandLine {
namespace {

using TaskManagement::TaskManager::MakeRemoveRequest;
using TaskManagement::TaskManager::MakeRunNowRequest;
using TaskManagement::TaskManager::MakeStopRequest;

class RunTaskCommand final : public CommandWith<IdOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    // A task that is busy runs again once it is free.
    target.GetRequestTarget()
        .Execute(MakeRunNowRequest(Options.Id, /*allowDeferredRun=*/true), handler)
        .ThrowIfFailed();
  }
};

class StopTaskCommand final : public CommandWith<IdOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    // A running task is stopped too, not only one that waits.
    target.GetRequestTarget()
        .Execute(MakeStopRequest(Options.Id, /*waitingOnly=*/false), handler)
        .ThrowIfFailed();
  }
};

class DeleteTaskCommand final : public CommandWith<IdOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  /// Whether a plan's task may go is the task manager's to decide.
  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    target.GetRequestTarget().Execute(MakeRemoveRequest(Options.Id), handler).ThrowIfFailed();
  }
};

}  // namespace

constexpr ExecutorEntry RunTaskExecutor = ExecutorOf<RunTaskCommand, [] {
  return ExecutorInfo{.Name = "RunTaskExecutor",
                      .Words = {"run", "task"},
                      .Description = Msg::RunTaskDescription,
                      .Parameters = Msg::TaskIdParameters};
}>();

constexpr ExecutorEntry StopTaskExecutor = ExecutorOf<StopTaskCommand, [] {
  return ExecutorInfo{.Name = "StopTaskExecutor",
                      .Words = {"stop", "task"},
                      .Description = Msg::StopTaskDescription,
                      .Parameters = Msg::TaskIdParameters};
}>();

constexpr ExecutorEntry DeleteTaskExecutor = ExecutorOf<DeleteTaskCommand, [] {
  return ExecutorInfo{.Name = "DeleteTaskExecutor",
                      .Words = {"delete", "task"},
                      .Description = Msg::DeleteTaskDescription,
                      .Parameters = Msg::TaskIdParameters};
}>();

}  // namespace CommandLine
