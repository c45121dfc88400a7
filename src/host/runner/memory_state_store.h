/*
 * Maps keys to shared items: Get hands out a further owner of the stored item, or null for an
 * unknown key.
 */
#pragma once

#include <map>
#include <string>

#include "framework/host_api/state_store.h"

namespace Host {

/// Keeps its items until the process ends, and no longer.
class MemoryStateStore final : public CommandLine::StateStore {
public:
  std::shared_ptr<CommandLine::StateItem> Get(std::string_view key) const override {
    const auto found = Items.find(key);
    return found == Items.end() ? nullptr : found->second;
  }

  void Put(std::string_view key, std::shared_ptr<CommandLine::StateItem> item) override {
    // Replaces an item already under the key; whoever got that one before still keeps it alive.
    Items.insert_or_assign(std::string(key), std::move(item));
  }

private:
  std::map<std::string, std::shared_ptr<CommandLine::StateItem>, std::less<>> Items;
};

}  // namespace Host
