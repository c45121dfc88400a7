/*
 * Polls directories from one shared thread and reports a change in their modification time. Listen
 * stores a handler and Resume queues the watch; the thread polls the front watch and puts it back
 * if nothing changed. The watcher's mutex guards the queue, the handlers and the last
 * observations, but is released while a handler runs.
 */
#include "files/file/unix/dir_watch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include <sys/stat.h>

#include "base/common/immortal.h"
#include "base/common/safe_assert.h"

namespace FileSystem {

class DirWatch::Watcher {
public:
  /// The thread ends at exit. The rest stays, for a watch that a static object still holds.
  static Watcher& Instance() {
    static Common::Immortal<Watcher> watcher;
    static const struct Shutdown {
      ~Shutdown() { watcher->Stop(); }
    } shutdown;
    return *watcher;
  }

  void Stop() {
    {
      const std::lock_guard lock(Mutex);
      const std::size_t NotificationCount = Rotation.size();
      SAFE_ASSERT(NotificationCount == 0);
      Stopping = true;
    }
    Wakeup.notify_one();
    Thread.join();
  }

  /// Returns the former handler, so that it is destroyed outside the lock.
  std::shared_ptr<const Handler> Exchange(DirWatch& watch, std::shared_ptr<const Handler> handler) {
    const std::lock_guard lock(Mutex);
    return std::exchange(watch.OnChange, std::move(handler));
  }

  void Add(DirWatch& watch) {
    const std::lock_guard lock(Mutex);
    if (std::ranges::find(Rotation, &watch) != Rotation.end())
      return;
    Rotation.push_back(&watch);
    if (Rotation.size() == 1)
      Wakeup.notify_one();
  }

  void Remove(DirWatch& watch) {
    const std::lock_guard lock(Mutex);
    std::erase(Rotation, &watch);
  }

private:
  static constexpr std::chrono::milliseconds RoundTime{1000};
  static constexpr std::chrono::milliseconds ShortestPause{100};

  void Run() {
    std::unique_lock lock(Mutex);
    while (!Stopping) {
      if (Rotation.empty()) {
        Wakeup.wait(lock);
        continue;
      }
      PollNext(lock);
      // Spreads one round over a second, but no faster than the shortest pause: 4 watches give 250
      // ms each, while 20 would give 50 ms and get 100, so their round takes about two seconds.
      if (!Stopping && !Rotation.empty())
        Wakeup.wait_for(lock, std::max(ShortestPause, RoundTime / std::ssize(Rotation)));
    }
  }

  void PollNext(std::unique_lock<std::mutex>& lock) {
    DirWatch& watch = *Rotation.front();
    Rotation.pop_front();
    if (!watch.Poll())
      return Rotation.push_back(&watch);

    // Null if the last owner has let go, and the destructor waits for the lock.
    auto shared = watch.weak_from_this().lock();
    if (!shared)
      return;
    // This copy keeps the handler alive if Listen replaces it during the call. The lock is
    // released because the handler may itself call Resume or Listen, which take it.
    auto handler = watch.OnChange;
    lock.unlock();
    (*handler)(std::move(shared));
    // Released before locking again: if this is the last reference, destroying what the handler
    // captured may destroy a DirWatch, whose destructor needs the mutex.
    handler.reset();
    lock.lock();
  }

  std::mutex Mutex;
  std::condition_variable Wakeup;
  // Holds plain pointers, which stay valid because a watch's destructor removes it under the lock.
  std::deque<DirWatch*> Rotation;
  bool Stopping = false;
  // Must stay the last member, since Run uses the others as soon as the thread starts.
  std::thread Thread{&Watcher::Run, this};
};

DirWatch::DirWatch(std::string path) : Path(std::move(path)) {
  Watcher::Instance();
}

DirWatch::~DirWatch() {
  Watcher::Instance().Remove(*this);
}

void DirWatch::Listen(Handler handler) {
  Watcher::Instance().Exchange(*this, std::make_shared<const Handler>(std::move(handler)));
  Resume();
}

void DirWatch::Resume() {
  Watcher::Instance().Add(*this);
}

// A missing directory is an observation too, so its creation or removal counts as a change.
// LastSeen survives a pause, so a change made before Resume is still noticed.
bool DirWatch::Poll() {
  Observation now;
  if (struct stat status{}; stat(Path.c_str(), &status) == 0)
    now = {true, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
  const auto before = std::exchange(LastSeen, now);
  return before && *before != now;
}

}  // namespace FileSystem
