#include "base/workers/interruption.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <sys/eventfd.h>

namespace Workers::Interruption {
namespace {

/// Made once, before any handler can raise an interrupt, and never destroyed: a signal or the
/// listeners' thread may come at any moment, even while the process exits.
struct State {
  static State* Find() { return Made.load(std::memory_order_acquire); }
  static State& Get() {
    static State* const state = [] {
      auto* made = new State;
      Made.store(made, std::memory_order_release);
      return made;
    }();
    return *state;
  }

  /// Readable while an interrupt stands.
  const int Standing = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  /// Wakes the listeners' thread.
  const int Wakeup = eventfd(0, EFD_CLOEXEC);
  std::atomic<int> Signal = 0;
  std::atomic<Clock::rep> Time = 0;
  std::atomic<int> Graces = 0;
  /// The threads whose work is done.
  std::atomic<int> DoneWork = 0;

  std::mutex Mutex;
  std::vector<const std::function<void()>*> Listeners;
  bool Listening = false;

private:
  State() = default;
  static inline std::atomic<State*> Made = nullptr;
};

thread_local int WatchedScopes = 0;
thread_local bool WorkDone = false;

void Listen(State& state) {
  for (;;) {
    eventfd_t count = 0;
    if (eventfd_read(state.Wakeup, &count) != 0)
      continue;
    const std::lock_guard lock(state.Mutex);
    // One that has been taken meanwhile is over, and the work after it is not to be disturbed.
    if (state.Signal.load() == 0)
      continue;
    for (const auto* listener : state.Listeners)
      (*listener)();
  }
}

}  // namespace

void Raise(int signal) {
  State* const state = State::Find();
  if (!state)
    return;
  state->Time.store(Clock::now().time_since_epoch().count());
  state->Signal.store(signal);
  eventfd_write(state->Standing, 1);
  eventfd_write(state->Wakeup, 1);
}

int GetSignal() {
  return State::Get().Signal.load();
}

Clock::time_point GetTime() {
  return Clock::time_point(Clock::duration(State::Get().Time.load()));
}

int GetDescriptor() {
  return State::Get().Standing;
}

int Take() {
  State& state = State::Get();
  // Not while the listeners are told of it: once it is taken, none of them still acts on it, so
  // that what the taker does next, such as asking a service to stop, is not ended as interrupted.
  const std::lock_guard lock(state.Mutex);
  eventfd_t count = 0;
  eventfd_read(state.Standing, &count);
  return state.Signal.exchange(0);
}

void Restore(int signal) {
  State& state = State::Get();
  const std::lock_guard lock(state.Mutex);
  int none = 0;
  if (signal != 0 && state.Signal.compare_exchange_strong(none, signal))
    eventfd_write(state.Standing, 1);
}

bool IsWorkDone() {
  return WorkDone;
}

bool SetWorkDone(bool done) {
  const bool was = std::exchange(WorkDone, done);
  if (was != done)
    State::Get().DoneWork += done ? 1 : -1;
  return was;
}

Grace::Grace() {
  ++State::Get().Graces;
}

Grace::~Grace() {
  --State::Get().Graces;
}

bool Grace::IsActive() {
  const State& state = State::Get();
  return state.Graces.load() > 0 || state.DoneWork.load() > 0;
}

Watched::Watched() {
  State::Get();
  ++WatchedScopes;
}

Watched::~Watched() {
  --WatchedScopes;
}

int Watched::GetWaitDescriptor() {
  return WatchedScopes > 0 && !Grace::IsActive() ? State::Get().Standing : -1;
}

Listener::Listener(std::function<void()> onInterrupt) : OnInterrupt(std::move(onInterrupt)) {
  State& state = State::Get();
  const std::lock_guard lock(state.Mutex);
  state.Listeners.push_back(&OnInterrupt);
  if (!std::exchange(state.Listening, true))
    std::thread(Listen, std::ref(state)).detach();
}

Listener::~Listener() {
  State& state = State::Get();
  const std::lock_guard lock(state.Mutex);
  std::erase(state.Listeners, &OnInterrupt);
}

}  // namespace Workers::Interruption
