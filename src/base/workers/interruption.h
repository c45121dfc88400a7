#pragma once

#include <chrono>
#include <functional>

namespace Workers {

/// Ctrl-C, or a signal taken as it, as the work of the process sees it. The program's handlers
/// report each one here. What waits for a service looks here, so that no such wait outlasts an
/// interrupt: a call in flight ends, and no new one begins, until the interrupt is taken.
///
/// An interrupt stands from the moment it comes until somebody takes it; whoever takes it ends the
/// operation that it has interrupted.
namespace Interruption {

using Clock = std::chrono::steady_clock;

/// How long a service has after an interrupt to answer the calls that a Grace lets run on: enough
/// to learn what work they have started, so that it can be stopped.
inline constexpr std::chrono::seconds GraceTime{5};

/// From a signal handler: it does nothing that is not safe there.
void Raise(int signal);

/// The signal of the interrupt that stands, or 0 when none does.
int GetSignal();
/// When the one that stands came.
Clock::time_point GetTime();
/// Readable while one stands.
int GetDescriptor();
/// Ends the one that stands, and returns its signal, or 0 when none did.
int Take();
/// Has one that was taken stand again, with the time when it came, unless another stands by now:
/// for whoever took it to stop the work that it interrupted, and then saw that work succeed all
/// the same. The work's outcome stands, and the operation around it ends at the interrupt as at
/// one that came once the work was done, beginning nothing more. The listeners, who were told of
/// it when it came, are not told again.
void Restore(int signal);

/// Whether the work of this thread's operation is done whole. It is once the work says so, as when
/// a new file has taken the old one's place or an activity has been seen to succeed: an interrupt,
/// whenever it came, has then cut nothing of it short, and whoever deals with the interrupt lets
/// the work's outcome stand. While it is, what is left to do, such as asking what the work made so
/// as to print it, goes on as under a Grace. Work that has not said so may have been cut short
/// unawares, or have run on where the user meant to stop it, as a listing that prints its rows to
/// their end does.
bool IsWorkDone();
/// Sets whether it is, and returns whether it was: the work sets it, and whoever begins an
/// operation clears it, and gives the operation around it back what it was.
bool SetWorkDone(bool done);

/// While one lives, the calls that an interrupt finds in flight, and those that begin before it is
/// taken, have GraceTime to be answered, from the interrupt or from their start, whichever is
/// later. Otherwise they end at once, and no call begins. For the thread that deals with the
/// interrupt itself, such as one that is to stop the activity that its calls start. Work that is
/// done (IsWorkDone) counts as one, on any thread.
class Grace {
public:
  Grace();
  Grace(const Grace&) = delete;
  Grace& operator=(const Grace&) = delete;
  ~Grace();

  static bool IsActive();
};

/// While one lives on a thread, an interrupt ends every wait of that thread on a descriptor, as
/// for a connection, outside a Grace. For the thread of the work that may be interrupted.
class Watched {
public:
  Watched();
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;
  ~Watched();

  /// The descriptor that a wait of this thread must watch too, or -1 when it need not.
  static int GetWaitDescriptor();
};

/// While it lives, its function is called soon after each interrupt, on a thread of its own, while
/// that interrupt stands. It must not block, nor take an interrupt: Take waits for it to return.
class Listener {
public:
  explicit Listener(std::function<void()> onInterrupt);
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  /// Once it has returned, the function is not called again, and no call of it is running.
  ~Listener();

private:
  const std::function<void()> OnInterrupt;
};

}  // namespace Interruption
}  // namespace Workers
