#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "requests/access/access_point.h"

namespace Dml::Client {

/// The connections over which an office streams the replies of its static views, one reply at a
/// time on each. Safe on any thread.
///
/// A reply is read only as fast as its reader takes the items, and the rest waits in the service.
/// A reader that reads another view meanwhile would get that answer, on the same connection, only
/// after the rest of the first reply, which would then have to be read and kept whole. So a reply
/// goes over the first connection that streams nothing, and when all are busy a further one is
/// made alongside the first, and kept for later views. A failure to make one is traced, and from
/// then on such views share the first connection; a connection that is lost is not replaced.
class StreamingLanes {
public:
  explicit StreamingLanes(std::shared_ptr<Binding::AccessPoint> first);

  /// A connection, held for one reply for as long as this lives.
  class Lane {
  public:
    Lane(Lane&& other) noexcept;
    Lane& operator=(Lane&&) = delete;
    ~Lane();

    Binding::AccessPoint* operator->() const { return Connection.get(); }

  private:
    friend StreamingLanes;
    /// Holds the entry `index` of `owner`, or nothing when `owner` is null.
    Lane(StreamingLanes* owner, std::size_t index, std::shared_ptr<Binding::AccessPoint> connection)
      : Owner(owner), Index(index), Connection(std::move(connection)) {}

    StreamingLanes* Owner;
    std::size_t Index;
    std::shared_ptr<Binding::AccessPoint> Connection;
  };

  /// Blocks while a connection is being made.
  Lane Take();

private:
  struct Entry {
    std::shared_ptr<Binding::AccessPoint> Connection;
    bool Busy = false;
  };

  Lane Hold(std::size_t index);
  void Release(std::size_t index);

  std::mutex Mutex;
  /// The first is the office's own connection.
  std::vector<Entry> Entries;
  bool CannotConnectAlongside = false;
};

}  // namespace Dml::Client
