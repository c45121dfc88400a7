#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "remoting/dml/client/in_memory_update_cache.h"

namespace Dml::Client {

/// Sorts what a subscription brings into the caches of its channels. Safe on any thread; the caches
/// are called without the lock.
///
/// The changes of a channel, and even its end, can overtake the reply that opens it. So a cache is
/// made for whichever comes first, and is kept here until its channel claims it.
class ChannelRegistry {
public:
  /// The cache is the caller's from now on. If the id is in use, its former channel is closed.
  std::shared_ptr<InMemoryUpdateCache> ClaimCache(std::uint32_t interestId);

  /// Takes one reply, which has passed CheckUpdates.
  void Consume(const ViewUpdates& updates);

  /// Fails every channel, also those to come. The first failure stays for good.
  void Fail(const Common::Error& failure);
  Common::Error GetFailure() const;

private:
  struct Entry {
    std::shared_ptr<InMemoryUpdateCache> Unclaimed;
    std::weak_ptr<InMemoryUpdateCache> Cache;
  };

  Entry& FindOrAdd(std::uint32_t interestId);
  std::shared_ptr<InMemoryUpdateCache> FindCache(std::uint32_t interestId);
  void Deliver(std::uint32_t interestId, ViewUpdates updates);
  void EndChannel(std::uint32_t interestId, const Por::Unit& key);

  mutable std::mutex Mutex;
  std::map<std::uint32_t, Entry> Channels;
  Common::Error Failure;
};

}  // namespace Dml::Client
