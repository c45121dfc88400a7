#pragma once

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>

namespace Common {

/// A flag that threads wait for. A waiter may destroy the event as soon as its wait has returned.
class Event {
public:
  enum class ResetMode {
    Manual,     ///< Set releases every waiter, present and future, until Reset.
    Automatic,  ///< Each Set releases one waiter: the oldest, or else the next to come.
  };

  explicit Event(ResetMode mode = ResetMode::Manual, bool signalled = false)
    : Mode(mode), Signalled(signalled) {}
  ~Event();

  void Set();
  void Reset();
  void Wait() { WaitFor(std::nullopt); }
  /// False when the time ran out first.
  [[nodiscard]] bool Wait(std::chrono::milliseconds limit) { return WaitFor(limit); }

private:
  bool WaitFor(std::optional<std::chrono::milliseconds> limit);

  const ResetMode Mode;
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Signalled;
  /// The "released" flags of those who still wait, oldest first.
  std::list<bool*> Waiters;
};

}  // namespace Common
