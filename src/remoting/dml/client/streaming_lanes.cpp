/*
 * Lends out connections, preferring a free one, then a new one, and at last the first one shared.
 * A lane gives its entry back on destruction, so it must not outlive its owner.
 */
#include "remoting/dml/client/streaming_lanes.h"

#include <utility>

#include "base/common/trace.h"

namespace Dml::Client {

StreamingLanes::StreamingLanes(std::shared_ptr<Binding::AccessPoint> first) {
  Entries.push_back({.Connection = std::move(first)});
}

// Takes the owner away from `other`, whose destructor would otherwise release an entry still in
// use.
StreamingLanes::Lane::Lane(Lane&& other) noexcept
  : Owner(std::exchange(other.Owner, nullptr)),
    Index(other.Index),
    Connection(std::move(other.Connection)) {}

StreamingLanes::Lane::~Lane() {
  if (Owner)
    Owner->Release(Index);
}

StreamingLanes::Lane StreamingLanes::Take() {
  std::shared_ptr<Binding::AccessPoint> first;
  {
    const std::lock_guard lock(Mutex);
    for (std::size_t index = 0; index < Entries.size(); ++index) {
      if (!Entries[index].Busy)
        return Hold(index);
    }
    // Copied under the lock, as another thread may grow the vector meanwhile.
    first = Entries.front().Connection;
    // No owner, because the first entry belongs to another lane, and this one must not mark it
    // free.
    if (CannotConnectAlongside)
      return Lane(nullptr, 0, std::move(first));
  }
  // Not under the lock: the others go on while this connects.
  std::shared_ptr<Binding::AccessPoint> added;
  try {
    added = first->ConnectAlongside();
  } catch (const Common::Error& failure) {
    Common::TraceError(Common::TraceLevel::Warning, failure);
  }
  const std::lock_guard lock(Mutex);
  if (!added) {
    CannotConnectAlongside = true;
    return Lane(nullptr, 0, std::move(first));
  }
  Entries.push_back({.Connection = std::move(added)});
  // Entries are never removed, so an index stays valid, where a pointer might not survive
  // push_back.
  return Hold(Entries.size() - 1);
}

// Call with the mutex held.
StreamingLanes::Lane StreamingLanes::Hold(std::size_t index) {
  Entries[index].Busy = true;
  return Lane(this, index, Entries[index].Connection);
}

void StreamingLanes::Release(std::size_t index) {
  const std::lock_guard lock(Mutex);
  Entries[index].Busy = false;
}

}  // namespace Dml::Client
