#pragma once

#include <memory>

namespace Async {

/// The per-thread state that an action takes along when it starts on another thread.
class ThreadEnvironment {
public:
  virtual ~ThreadEnvironment() = default;

  /// Begins and ends a visit on the calling thread.
  virtual void Enter() = 0;
  virtual void Leave() = 0;
  /// Becomes again the environment of the thread that it was captured from.
  virtual void Restore() = 0;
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
  std::shared_ptr<ThreadEnvironment> Saved;
};

}  // namespace Async
