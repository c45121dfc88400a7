/*
 * Collects found items into a protection set by way of a callback.
 */
#include "domains/item_tree/sources/source_container.h"

namespace Gtob::Backup {

Gxt::ItemConsumer MakeInclusionsSourceContainer(Dto::ProtectionSet& source,
                                                Por::SharedUnit parameters) {
  // The lambda holds `source` by reference, so the set must outlive the consumer.
  return [&source, parameters = std::move(parameters)](Gxt::Item item) {
    source.Inclusions.push_back({.Key = std::move(item.ID), .Options = parameters});
    return false;
  };
}

}  // namespace Gtob::Backup
