#pragma once

#include <optional>
#include <string_view>

#include "definitions/types/item_key/item_key.h"

// The items that stand for machines and for their disks.

namespace GctCatalogItemProvider {

inline constexpr std::string_view ManagedMachineRootItemType = "mms::root";
inline constexpr std::string_view DisksRootItemType = "mms::disk::disks_root";
inline constexpr std::string_view DiskItemType = "mms::disk::disk";
inline constexpr std::string_view VolumesRootItemType = "mms::disk::volumes_root";
inline constexpr std::string_view FreeSpaceItemType = "mms::disk::free_space";
inline constexpr std::string_view VolumeItemType = "mms::disk::volume";

/// The parent of a managed machine's disks.
Gtob::Gxt::ItemKey LocalDisksKey();

Gtob::Gxt::ItemKey MakeItemKeyFromGuid(std::string_view itemType, const Common::Guid& id);

/// The GUID of a local id "GUID@name"; the null GUID when the text before the first "@" is none.
/// Nothing for an id without "@".
std::optional<Common::Guid> GetGuidFromLocalId(const Gtob::Gxt::ItemKey& key);

}  // namespace GctCatalogItemProvider
