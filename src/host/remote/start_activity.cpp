#include "host/remote/start_activity.h"

#include "base/common/format.h"
#include "definitions/types/activity_history/activity.h"
#include "host/activities/activity_hold.h"
#include "host/activities/activity_row.h"
#include "host/error_codes.h"
#include "interfaces/message_processor.h"
#include "messages/host.h"
#include "requests/access/run_request.h"
#include "requests/access/unanswered.h"

namespace Host {

using Common::Error;
using Common::Guid;

namespace {

void SendWork(ServiceConnection& service, Binding::RequestPtr request) {
  const Error outcome =
      Binding::Detail::RunRequestScript(*service.GetAccessPoint(), std::move(request));
  if (Binding::IsUnanswered(outcome))
    throw Error(Code::OutcomeUnknown, Msg::WorkNotConfirmed).SetNested(outcome);
  outcome.ThrowIfFailed();
}

}  // namespace

namespace {

/// A row of another task fails the read, naming both tasks.
std::vector<ActivityRow> ReadRunRows(ServiceConnection& service, const Guid& task) {
  std::vector<ActivityRow> runs;
  for (const auto& row : Dml::ReadWholeView(service.GetPostOffice(), SelectRunsOfTask(task))) {
    const Tol::History::Plain::ActivityView run(*row);
    // A run of another task would be taken for this one's.
    const Guid runOf = run.Details().TaskId().value_or(Guid());
    if (runOf != task)
      throw Error(Code::ActivityContradicted,
                  Format(Msg::RunOfOtherTask, task, run.ID().value_or(Guid()), runOf));
    runs.emplace_back(run);
  }
  return runs;
}

}  // namespace

std::set<Guid> ReadRuns(ServiceConnection& service, const Guid& task) {
  std::set<Guid> runs;
  for (const ActivityRow& run : ReadRunRows(service, task))
    runs.insert(run.Id);
  return runs;
}

Guid StartCommand(ServiceConnection& service, const Tol::CommandMessage& message) {
  Guid activity;
  SendWork(service, Tol::MessageProcessor::MakeProcessRequest(message, activity));
  if (activity.IsNull())
    throw Error(Code::OutcomeUnknown, Msg::ActivityNotNamed);
  return activity;
}

/// The call names no activity, so the run is the one that was not there before, and names the
/// task. If somebody else has started the task at the same moment, two runs are new, and we had
/// better fail than report the outcome of theirs; with --async the id would be all that the
/// command tells.
Guid StartTask(ServiceConnection& service, const Guid& task, const std::set<Guid>& earlier,
               Binding::RequestPtr runNow) {
  SendWork(service, std::move(runNow));

  Error unknown(Code::OutcomeUnknown, Format(Msg::TaskRunNotFound, task));
  try {
    std::vector<ActivityRow> runs = ReadRunRows(service, task);
    std::erase_if(runs, [&](const ActivityRow& run) { return earlier.contains(run.Id); });
    if (runs.size() == 1) {
      const ActivityRow& run = runs.front();
      Refuse({.Activity = run.Id, .Task = task}, run).ThrowIfFailed();
      return run.Id;
    }
  } catch (const Error& cause) {
    unknown.SetNested(cause);
  }
  throw unknown;
}

}  // namespace Host
