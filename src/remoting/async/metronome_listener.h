#pragma once

#include <condition_variable>
#include <mutex>

#include "remoting/async/job_control.h"
#include "remoting/async/service.h"

namespace Async {

/// Waits for one beat of a metronome, and calls a function when it comes, on the metronome's
/// thread.
class MetronomeListener final : private ActionHandler {
public:
  explicit MetronomeListener(std::function<void()> onBeat) : OnBeat(std::move(onBeat)) {}
  ~MetronomeListener() override { Stop(); }

  /// A listener starts once: a second call trips an assertion and returns false.
  bool Start(const Metronome& metronome);

  /// Cancels the wait. When it returns, the function is not running and will not be called.
  void Stop();

private:
  enum class State { Idle, Working, Finished };

  void Completed(const Common::Error& result) override;
  void MarkFinished();

  const std::function<void()> OnBeat;
  std::mutex Mutex;
  std::condition_variable StateChanged;
  State Current = State::Idle;
  JobControl Control;
};

}  // namespace Async
