/*
 * Splits the updates of a subscription by the channel id in their keys and passes each run of them
 * to the cache of that channel. Consume groups them, Deliver and EndChannel look the cache up, and
 * ClaimCache hands it to its owner. Mutex guards the map and Failure, and is released before a
 * cache is called. An entry owns its cache until it is claimed and only watches it afterwards.
 */
#include "remoting/dml/client/channel_registry.h"

#include <utility>

#include "remoting/dml/errors.h"

namespace Dml::Client {
namespace {

using Common::Error;
using ViewManagement::ViewUpdate;

std::uint32_t ChannelOf(const Por::Unit& key) {
  const Por::Unit* id = key.FindTrait(ChannelTrait::Id);
  return id && id->Is<std::uint32_t>() ? id->As<std::uint32_t>() : 0;
}

bool EndsChannel(const Por::Unit& key) {
  return key.HasTrait(ChannelTrait::Removal) || key.HasTrait(ChannelTrait::Error);
}

/// Never success: the reader of a channel that has ended would wait for ever.
Error ReasonOfEnd(const Por::Unit& key) {
  Error carried = key.Is<Error>() ? key.As<Error>() : Error();
  if (carried && !key.HasTrait(ChannelTrait::Removal))
    return carried;
  return ViewClosedError().SetNested(carried);
}

ViewUpdate WithoutChannel(ViewUpdate update) {
  Por::Unit key = *update.Key;
  key.RemoveTrait(ChannelTrait::Id);
  update.Key = Por::Share(std::move(key));
  return update;
}

}  // namespace

std::shared_ptr<InMemoryUpdateCache> ChannelRegistry::ClaimCache(std::uint32_t interestId) {
  std::unique_lock lock(Mutex);
  std::shared_ptr<InMemoryUpdateCache> former;
  // An entry without an unclaimed cache has been claimed before. It is erased so that FindOrAdd
  // makes a fresh one for the new owner.
  if (const Entry& entry = FindOrAdd(interestId); !entry.Unclaimed) {
    former = entry.Cache.lock();
    Channels.erase(interestId);
  }
  const auto cache = std::move(FindOrAdd(interestId).Unclaimed);
  const Error failure = Failure;
  lock.unlock();

  if (former)
    former->Fail(ViewClosedError());
  if (failure)
    cache->Fail(failure);
  return cache;
}

void ChannelRegistry::Consume(const ViewUpdates& updates) {
  std::uint32_t current = 0;
  ViewUpdates group;
  for (const ViewUpdate& update : updates) {
    if (!update.Key || update.Key->HasTrait(ChannelTrait::Creation))
      continue;
    const std::uint32_t channel = ChannelOf(*update.Key);
    const bool ends = EndsChannel(*update.Key);
    // For keys of channels 5, 5 and 7, the two updates of 5 go out together when 7 turns up. An
    // end also flushes first, because a cache that has failed drops what comes after.
    if (channel != current || ends)
      Deliver(std::exchange(current, channel), std::exchange(group, {}));
    if (ends)
      EndChannel(channel, *update.Key);
    else
      group.push_back(WithoutChannel(update));
  }
  Deliver(current, std::move(group));
}

void ChannelRegistry::Fail(const Error& failure) {
  std::unique_lock lock(Mutex);
  if (Failure)
    return;
  Failure = failure;
  // The copy lets the caches be called without the lock; a channel claimed later gets the failure
  // from ClaimCache.
  const auto channels = Channels;
  lock.unlock();

  for (const auto& [interestId, entry] : channels) {
    if (const auto cache = entry.Cache.lock())
      cache->Fail(failure);
  }
}

Error ChannelRegistry::GetFailure() const {
  const std::lock_guard lock(Mutex);
  return Failure;
}

ChannelRegistry::Entry& ChannelRegistry::FindOrAdd(std::uint32_t interestId) {
  const auto [place, isNew] = Channels.try_emplace(interestId);
  Entry& entry = place->second;
  if (isNew)
    entry.Cache = entry.Unclaimed = std::make_shared<InMemoryUpdateCache>();
  return entry;
}

/// Null when the channel has been destroyed.
std::shared_ptr<InMemoryUpdateCache> ChannelRegistry::FindCache(std::uint32_t interestId) {
  const std::lock_guard lock(Mutex);
  return FindOrAdd(interestId).Cache.lock();
}

void ChannelRegistry::Deliver(std::uint32_t interestId, ViewUpdates updates) {
  if (updates.empty())
    return;
  if (const auto cache = FindCache(interestId))
    cache->Consume(std::move(updates));
}

void ChannelRegistry::EndChannel(std::uint32_t interestId, const Por::Unit& key) {
  std::unique_lock lock(Mutex);
  const Entry& entry = FindOrAdd(interestId);
  const auto cache = entry.Cache.lock();
  // An unclaimed entry is kept, so that whoever claims it still finds the changes and the end that
  // came early.
  if (key.HasTrait(ChannelTrait::Removal) && !entry.Unclaimed)
    Channels.erase(interestId);
  lock.unlock();

  if (cache)
    cache->Fail(ReasonOfEnd(key));
}

}  // namespace Dml::Client
