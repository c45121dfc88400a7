#pragma once

#include <memory>

#include "definitions/types/item_key/item_key.h"

namespace Gtob::Gxt {

/// An item and the way by which a walk came down to it, so that a cycle in a service's tree ends
/// the walk. Reaching an item twice by different ways is no cycle. Copies are cheap.
class ItemTrail {
public:
  explicit ItemTrail(ItemKey start);

  /// The same way, one step longer.
  ItemTrail To(ItemKey child) const;

  const ItemKey& GetKey() const;

  /// Throws Code::ItemNotResolved when the way has already passed through its last item.
  void ThrowIfCyclic() const;

private:
  struct Step;

  explicit ItemTrail(std::shared_ptr<const Step> last) : Last(std::move(last)) {}

  std::shared_ptr<const Step> Last;
};

}  // namespace Gtob::Gxt
