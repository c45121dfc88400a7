#include "domains/item_tree/common/item_trail.h"

#include "base/common/format.h"
#include "domains/item_tree/items/error_codes.h"
#include "messages/item_hierarchy.h"

namespace Gtob::Gxt {

struct ItemTrail::Step {
  ItemKey Key;
  std::shared_ptr<const Step> Parent;
};

ItemTrail::ItemTrail(ItemKey start) : Last(std::make_shared<Step>(std::move(start), nullptr)) {}

ItemTrail ItemTrail::To(ItemKey child) const {
  return ItemTrail(std::make_shared<Step>(std::move(child), Last));
}

const ItemKey& ItemTrail::GetKey() const {
  return Last->Key;
}

void ItemTrail::ThrowIfCyclic() const {
  for (const Step* above = Last->Parent.get(); above; above = above->Parent.get()) {
    if (above->Key == Last->Key) {
      throw Common::Error(Code::ItemNotResolved,
                          Common::Format(Msg::ItemContainsItself, FormatItemKey(Last->Key)));
    }
  }
}

}  // namespace Gtob::Gxt
