/*
 * Compares two keys by type, then by local id, and parses the ids as addresses only for vaults
 * whose texts differ.
 */
#include "domains/item_tree/items/item_identity.h"

#include <optional>

#include "files/uri/backup_address.h"

namespace Gtob::Gxt {

bool IsSameItem(const ItemKey& one, const ItemKey& other) {
  if (one.GetItemType() != other.GetItemType())
    return false;
  if (one.GetLocalID() == other.GetLocalID())
    return true;
  if (one.GetItemType() != VaultItemType)
    return false;
  const std::optional<Common::VaultAddress> first = Common::ReadVaultAddress(one.GetLocalID());
  // Without the test of `first`, two unreadable ids would compare equal as two empty optionals.
  return first && first == Common::ReadVaultAddress(other.GetLocalID());
}

}  // namespace Gtob::Gxt
