#include "remoting/connection/worker_pool.h"

#include <utility>

namespace Ipc {

WorkerPool::~WorkerPool() {
  std::unique_lock lock(Mutex);
  Stopping = true;
  Changed.notify_all();
  // A task that is still running may post another, and so add a thread.
  while (!Threads.empty()) {
    std::thread thread = std::move(Threads.back());
    Threads.pop_back();
    lock.unlock();
    thread.join();
    lock.lock();
  }
}

void WorkerPool::Post(std::function<void()> task) {
  const std::lock_guard lock(Mutex);
  Tasks.push_back(std::move(task));
  if (Tasks.size() > IdleThreads)
    Threads.emplace_back(&WorkerPool::Work, this);
  else
    Changed.notify_one();
}

void WorkerPool::Work() {
  std::unique_lock lock(Mutex);
  for (;;) {
    ++IdleThreads;
    Changed.wait(lock, [this] { return Stopping || !Tasks.empty(); });
    --IdleThreads;
    if (Tasks.empty())
      return;
    std::function<void()> task = std::move(Tasks.front());
    Tasks.pop_front();
    lock.unlock();
    task();
    task = nullptr;  // What it holds may post too, when it is destroyed.
    lock.lock();
  }
}

}  // namespace Ipc
