/*
 * Passes items through a ring of places from one reading thread to one using thread. The reader
 * fills what Place returns and calls Commit; Publish shows its count under the mutex, Deliver uses
 * the items up to that count, and GiveBack frees their places. The counts only grow, so equal ones
 * mean an empty ring and a difference of Capacity a full one.
 */
#include "requests/binding/item_relay.h"

#include <utility>

namespace Binding::Detail {

ItemRelay::Item& ItemRelay::Place() {
  if (Direct)
    return Places[0];
  // GivenBackSeen may lag behind GivenBack, which can only make the ring look fuller than it is,
  // so the mutex is left alone until then.
  if (Committed - GivenBackSeen == Capacity) {
    // The user may wait for the items that are not handed over yet.
    Publish();
    std::unique_lock lock(Mutex);
    ReaderWaits = true;
    // With 128 places all taken, this waits until 64 are given back.
    ForPlaces.wait(lock, [this] { return GivenUp || Committed - GivenBack <= Capacity - Refill; });
    ReaderWaits = false;
    if (GivenUp)
      throw Abandoned();
    GivenBackSeen = GivenBack;
  }
  return Places[Committed % Capacity];
}

void ItemRelay::Commit() {
  if (Direct) {
    try {
      UseItem(Places[0]);
    } catch (...) {
      // Kept for Deliver, which rethrows it ahead of anything that End was given.
      Failure = std::current_exception();
      throw Abandoned();
    }
  } else if (++Committed - HandedOver >= BatchSize) {
    Publish();
  }
}

void ItemRelay::Flush() {
  if (Committed != HandedOver)
    Publish();
}

void ItemRelay::Publish() {
  {
    const std::lock_guard lock(Mutex);
    if (GivenUp)
      throw Abandoned();
    Published = HandedOver = Committed;
    GivenBackSeen = GivenBack;
  }
  ForItems.notify_one();
}

void ItemRelay::End(Common::Error outcome, std::exception_ptr thrown) {
  {
    const std::lock_guard lock(Mutex);
    // Unlike Publish, this does not throw after GiveUp, so the outcome is stored either way.
    Published = HandedOver = Committed;
    Ended = true;
    Outcome = std::move(outcome);
    Thrown = std::move(thrown);
  }
  ForItems.notify_one();
}

void ItemRelay::GiveBack(std::size_t used) {
  bool wake = false;
  {
    const std::lock_guard lock(Mutex);
    GivenBack = used;
    // A reader waits with all that it has committed handed over.
    wake = ReaderWaits && Published - used <= Capacity - Refill;
  }
  if (wake)
    ForPlaces.notify_one();
}

Common::Error ItemRelay::Deliver() {
  if (Direct) {
    // The reading has ended on this thread.
    if (Failure)
      std::rethrow_exception(Failure);
    if (Thrown)
      std::rethrow_exception(Thrown);
    return std::move(Outcome);
  }
  std::size_t used = 0;
  try {
    for (;;) {
      GiveBack(used);
      std::size_t published = 0;
      {
        std::unique_lock lock(Mutex);
        ForItems.wait(lock, [&] { return Ended || Published != used; });
        // Ended counts only once all published items are used, so those before a failure still
        // reach the use.
        if (Published == used) {
          if (Thrown)
            std::rethrow_exception(Thrown);
          return std::move(Outcome);
        }
        // The items up to this count are used without the mutex: the reader writes to no place
        // before it is given back.
        published = Published;
      }
      for (std::size_t next = used; next != published; ++next) {
        UseItem(Places[next % Capacity]);
        used = next + 1;
        // So that a reader that waits for room need not wait for all that it handed over.
        if (used % BatchSize == 0 && used != published)
          GiveBack(used);
      }
    }
  } catch (...) {
    GiveUp();
    throw;
  }
}

void ItemRelay::GiveUp() {
  {
    const std::lock_guard lock(Mutex);
    GivenUp = true;
  }
  ForPlaces.notify_one();
}

}  // namespace Binding::Detail
