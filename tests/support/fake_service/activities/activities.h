#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "interfaces/message_processor.h"
#include "interfaces/task.h"
#include "tests/support/fake_service/activities/activity.h"

namespace Fake {

/// Makes a fake service take command messages and tasks, and show an activity for each, which
/// carries the message's argument or names the task. It carries nothing out: an activity succeeds
/// at once, or does as a script says.
///
///     work.On(CreateVaultId, [](Activity& activity) { activity.Succeed(response); });
///
/// A client sees only the last state that a script leaves. For more, play the activity by hand:
///
///     work.NeverEnd();
///     ... start the client ...
///     Activity activity = work.AwaitFollowed();
///     activity.Progress(40);
///     activity.Fail(0x40004);
///
/// An activity that is asked to stop fails with StoppedCode, unless it has ended already. Safe on
/// any thread; copies share one state, and the service keeps one of its own.
class Activities {
public:
  /// Runs before the call that starts the activity is answered.
  using Script = std::function<void(Activity& activity)>;

  static constexpr Common::ErrorCode StoppedCode = 0x4000F;
  /// The profile of whoever logs on.
  static constexpr Common::Guid OwnerId = Common::MakeGuid("0A0A0A0A-1111-2222-3333-444444444444");
  /// Activities count from 1: AC000000-0000-0000-0000-000000000001.
  static Common::Guid IdOf(std::size_t number);

  Activities(FakeService& service, DataModel model);

  // What becomes of new activities.

  /// For all that have no script of their own, runs of tasks included.
  void OnEach(Script script);
  /// For the command messages with this id, or the runs of the task with this id.
  void On(const Common::Guid& commandOrTask, Script script);
  void FailEach(Common::Error result);
  void NeverEnd();

  /// An activity that no call has started.
  Activity Add(const Common::Guid& task = {});
  /// Waits until that activity exists and one dynamic view is open; throws after five minutes,
  /// which only a hang takes.
  Activity AwaitFollowed(std::size_t number = 1) const;

  // What it got, oldest first.

  std::vector<Tol::CommandMessage> GetMessages() const;
  std::vector<Tol::ControlMessage> GetControls() const;
  /// The deployed ones. Fake::Decode reads the call in a task's script.
  std::vector<TaskManagement::Task> GetTasks() const;

private:
  struct State;

  FakeService& Service;
  std::shared_ptr<State> Shared;
};

}  // namespace Fake
