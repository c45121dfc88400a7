// Which keys name one item of a service's tree.
#pragma once

#include <string_view>

#include "definitions/types/item_key/item_key.h"

namespace Gtob::Gxt {

/// The type of a vault's item, whose local id is the vault's address.
inline constexpr std::string_view VaultItemType = "dms:vault";

/// Whether two keys name one item: of one type and one local id, whatever tags each carries, as the
/// tree gives an item that it shows in two places. A vault's local id is its address, which names
/// one vault however it is spelt (Common::ReadVaultAddress): the secure zone by each of its names,
/// and a folder with or without a separator at its end. Ids that do not read as addresses are
/// compared letter for letter.
bool IsSameItem(const ItemKey& one, const ItemKey& other);

}  // namespace Gtob::Gxt
