/*
 * Tracks a group of running actions as list entries, each serving as the handler of one action. An
 * entry is inserted before its action starts and erased when it completes; the completion that
 * empties the list answers the stored waiter. Entries and group hold each other, so the group
 * outlives the barrier's reference until its last action has ended. One mutex guards list, result
 * and waiter, and is released before an action or handler is called.
 */
#include "remoting/async/lazy_barrier.h"

#include <list>
#include <mutex>

#include "messages/async.h"
#include "remoting/async/base_job.h"
#include "remoting/async/error.h"
#include "remoting/async/job_control.h"
#include "remoting/async/synchronizer.h"

namespace Async {

using Common::Error;

class LazyBarrier::BarrierJob final : public BaseJob,
                                      public std::enable_shared_from_this<BarrierJob> {
public:
  enum class WaitFor { Result, Cancellation };

  Error Add(const Action& action);
  void Wait(ActionHandler& handler, WaitFor purpose);

  WorkDescription Describe() const override {
    return DescribeWork(Messages::GetText(Msg::AsyncBarrierJob));
  }
  void Cancel() override;

private:
  struct OneActionHandler;
  using Records = std::list<std::shared_ptr<OneActionHandler>>;

  struct OneActionHandler final : ActionHandler {
    void Completed(const Error& result) override {
      // The record goes with its list entry, and may hold the last reference to the group.
      const auto group = std::move(Group);
      // Position is passed by value, so it stays usable while the erasure drops this record.
      group->ActionCompleted(Position, result);
    }

    std::shared_ptr<BarrierJob> Group;
    Records::iterator Position;
    JobControl Control;
  };

  void ActionCompleted(Records::iterator position, const Error& result);

  std::mutex Mutex;
  Records Running;
  Error Result;
  ActionHandler* Waiter = nullptr;
  WaitFor Purpose = WaitFor::Result;
};

Error LazyBarrier::BarrierJob::Add(const Action& action) {
  std::unique_lock lock(Mutex);
  if (Result)
    return Running.empty() ? Result : Error();

  const auto record = std::make_shared<OneActionHandler>();
  record->Group = shared_from_this();
  record->Position = Running.insert(Running.end(), record);
  // An action may complete inside Perform, and its completion takes the same mutex.
  lock.unlock();

  try {
    record->Control.Perform(action, *record, this);
  } catch (...) {
    // An action that threw never completes, and the barrier's destructor would wait for it.
    lock.lock();
    // Searches by value because Position is already invalid if the action completed before it
    // threw; then nothing is found.
    Running.remove(record);
    throw;
  }

  lock.lock();
  return Result;
}

void LazyBarrier::BarrierJob::Wait(ActionHandler& handler, WaitFor purpose) {
  std::unique_lock lock(Mutex);
  if (!Running.empty()) {
    Waiter = &handler;
    Purpose = purpose;
    return;
  }
  const Error result = Result;
  lock.unlock();
  handler.Completed(result);
}

void LazyBarrier::BarrierJob::Cancel() {
  std::unique_lock lock(Mutex);
  if (Running.empty())
    return;
  // An earlier failure stays: when B fails with E, A and C are canceled, and Wait still reports E.
  if (!Result)
    Result = CanceledError();
  // Canceling may complete an action at once, which erases its entry; the copy keeps the loop
  // valid and the records alive.
  const Records records = Running;
  lock.unlock();

  for (const auto& record : records)
    record->Control.Cancel();
}

void LazyBarrier::BarrierJob::ActionCompleted(Records::iterator position, const Error& result) {
  std::unique_lock lock(Mutex);
  Running.erase(position);
  const bool firstFailure = result && !Result;
  if (firstFailure)
    Result = result;
  // Only the completion that empties the list picks up the waiter, so it is answered once.
  ActionHandler* waiter = Running.empty() ? Waiter : nullptr;
  const Error outcome = Purpose == WaitFor::Result ? Result : Error();
  lock.unlock();

  if (waiter)
    waiter->Completed(outcome);
  else if (firstFailure)
    Cancel();
}

LazyBarrier::~LazyBarrier() {
  if (Group)
    Synchronizer().Run([this](ActionHandler& handler) { return CancelAndWait(handler); });
}

Error LazyBarrier::AddAction(const Action& action) {
  if (!Group)
    Group = std::make_shared<BarrierJob>();
  return Group->Add(action);
}

JobPtr LazyBarrier::Wait(ActionHandler& handler) {
  // Leaves Group null, so the next AddAction begins a group without the old failure.
  auto group = std::move(Group);
  if (!group)
    return CompleteNow(handler);
  group->Wait(handler, BarrierJob::WaitFor::Result);
  return group;
}

JobPtr LazyBarrier::CancelAndWait(ActionHandler& handler) {
  auto group = std::move(Group);
  if (!group)
    return CompleteNow(handler);
  // Canceling first lets actions that end at once leave the list, so that Wait may find nothing to
  // wait for.
  group->Cancel();
  group->Wait(handler, BarrierJob::WaitFor::Cancellation);
  return group;
}

}  // namespace Async
