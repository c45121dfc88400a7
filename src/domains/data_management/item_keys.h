#pragma once

#include <string>
#include <string_view>

#include "definitions/types/item_key/item_key.h"
#include "domains/item_tree/items/item_identity.h"

// The items as which the data-management service shows vaults, archives, backups and their content.

namespace DMS {

inline constexpr std::string_view VaultItemType = Gtob::Gxt::VaultItemType;
inline constexpr std::string_view ArchiveItemType = "dms:archive";
inline constexpr std::string_view SliceItemType = "dms:slice";
/// The parent of a backup's disks.
inline constexpr std::string_view DiskHostItemType = "dms:disk_host";
inline constexpr std::string_view DiskItemType = "dms:disk";
inline constexpr std::string_view VolumeItemType = "dms:volume";
/// The parent of a backup's dynamic volumes.
inline constexpr std::string_view DynamicVolumesItemType = "dms:dynamic_volumes";
inline constexpr std::string_view DynamicVolumeItemType = "dms:dynamic_volume";
inline constexpr std::string_view DirItemType = "dms:dir";
inline constexpr std::string_view FileItemType = "dms:file";
/// Stands in for a node that the service could not read. This one has two colons.
inline constexpr std::string_view ErrorItemType = "dms::error";

Gtob::Gxt::ItemKey MakeVaultItemKey(std::u16string_view vault);
Gtob::Gxt::ItemKey MakeSliceItemKey(std::u16string_view sliceUri);
Gtob::Gxt::ItemKey MakeDiskHostItemKey(std::u16string_view id);
/// A path inside a backup. The key's type is DirItemType, for a file too.
Gtob::Gxt::ItemKey MakeSliceFileItemKey(std::u16string_view sliceUri, std::u16string_view path);

/// Throws Gxt::Code::UnsupportedItemType for a key of another type.
void RequireItemType(const Gtob::Gxt::ItemKey& key, std::string_view itemType);

/// Throws likewise unless the key is a backup's.
std::u16string GetSliceUri(const Gtob::Gxt::ItemKey& key);

}  // namespace DMS
