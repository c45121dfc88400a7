/*
 * Links the callbacks of each thread into a stack through Next, and walks it downwards until one
 * is suspended or returns true.
 */
#include "remoting/async/synchronization_callback.h"

#include <utility>

namespace Async {
namespace {

constinit thread_local ScopedSynchronizationCallback* Top = nullptr;

}  // namespace

ScopedSynchronizationCallback::ScopedSynchronizationCallback(Function synchronize)
  : Synchronize(std::move(synchronize)),
    Next(std::exchange(Top, this)),
    SuspendCount(Next ? Next->SuspendCount.load() : 0) {}

ScopedSynchronizationCallback::~ScopedSynchronizationCallback() {
  Top = Next;
  // If this one inherited 1 and was resumed to 0, the one below gets -1 and may catch up.
  if (Next)
    Next->AdjustSuspendCount(SuspendCount - Next->SuspendCount);
}

void ScopedSynchronizationCallback::SynchronizeThread() {
  Walk(Top);
}

void ScopedSynchronizationCallback::SynchronizeNow() {
  if (Admit())
    Synchronize();
}

void ScopedSynchronizationCallback::AdjustSuspendCount(int delta) {
  const int before = SuspendCount.fetch_add(delta);
  if (before > 0 && before + delta <= 0 && Reached)
    Walk(this);
}

void ScopedSynchronizationCallback::Walk(ScopedSynchronizationCallback* callback) {
  while (callback && callback->Admit() && !callback->Synchronize())
    callback = callback->Next;
}

bool ScopedSynchronizationCallback::Admit() {
  // Set before the count is read, while a resume changes the count before reading Reached, so a
  // request cannot slip between them.
  Reached = true;
  return SuspendCount <= 0;
}

}  // namespace Async
