#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "domains/item_tree/items/item.h"
#include "types/archive.h"

// What the data-management service tells about its items.

namespace DMS {

inline constexpr std::uint64_t UnknownSize = std::numeric_limits<std::uint64_t>::max();
inline constexpr std::int64_t UnknownTime = -1;

/// Of a file. An attribute that is missing or of another kind gives the constant above, or an empty
/// path.
std::uint64_t GetSizeAttribute(const Gtob::Gxt::Item& file);
std::int64_t GetTimeAttribute(const Gtob::Gxt::Item& file);
std::u16string GetRestorePathAttribute(const Gtob::Gxt::Item& file);

/// Holds an item to the attribute that names the item itself, an archive's `ArchiveUri` and a
/// backup's `SliceUri`: where the attribute is there and not empty, it is the key's local id,
/// exactly. One that names another throws Gxt::Code::ItemAnswerContradicted, naming both without
/// the passwords that they may hold: which of the two the service means is unknown, and a command
/// would act on the one and show or describe the other. Items of other types pass. Every item that
/// the host's item provider delivers has passed it.
void RequireOwnName(const Gtob::Gxt::Item& item);

/// Throws Gxt::Code::UnsupportedItemType for an item that is no archive. What the attributes lack,
/// be it everything, keeps its default.
ArchiveManagement::ArchiveInfo GetArchiveInfo(const Gtob::Gxt::Item& archive);

}  // namespace DMS
