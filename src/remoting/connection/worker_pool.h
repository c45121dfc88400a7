#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Ipc {

/// Runs tasks that may block, even on each other: a task never waits for a busy thread, the pool
/// grows instead. It has no threads until the first task.
class WorkerPool {
public:
  /// Waits for the tasks that were posted.
  ~WorkerPool();

  /// The task must not throw.
  void Post(std::function<void()> task);

private:
  void Work();

  std::mutex Mutex;
  std::condition_variable Changed;
  std::deque<std::function<void()>> Tasks;
  std::vector<std::thread> Threads;
  std::size_t IdleThreads = 0;
  bool Stopping = false;
};

}  // namespace Ipc
