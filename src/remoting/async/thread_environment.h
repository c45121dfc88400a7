#pragma once

#include <memory>

namespace Async {

/// The per-thread state that an action takes along when it starts on another thread.
class ThreadEnvironment {
public:
  virtual ~ThreadEnvironment() = default;

  /// Becomes the environment of the calling thread.
  virtual void Enter() = 0;
  /// Restores the one that the thread had before `Enter`.
  virtual void Leave() = 0;
};

/// The calling thread's environment; null when the process has no async service.
std::shared_ptr<ThreadEnvironment> CaptureThreadEnvironment();

/// Establishes an environment on the calling thread for a scope. Does nothing for a null one.
class ThreadEnvironmentScope {
public:
  explicit ThreadEnvironmentScope(std::shared_ptr<ThreadEnvironment> environment);
  ThreadEnvironmentScope(const ThreadEnvironmentScope&) = delete;
  ThreadEnvironmentScope& operator=(const ThreadEnvironmentScope&) = delete;
  ~ThreadEnvironmentScope();

private:
  const std::shared_ptr<ThreadEnvironment> Established;
};

}  // namespace Async
