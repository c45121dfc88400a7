#pragma once

#include <cstdint>
#include <string>

#include "domains/item_tree/items/item.h"

namespace Sal {

/// The numbers are those of the services.
enum class SliceKind : std::uint32_t { Full, Incremental, Differential, NotAvailable, Cdp };

/// One backup of an archive.
struct SliceInfo {
  /// By which users name it.
  std::u16string SliceId;
  SliceKind Kind = SliceKind::NotAvailable;
  /// In seconds since 1970.
  std::int64_t CreationTime = 0;
  /// Marked as deleted, or immutable.
  bool IsImmutable = false;
  std::uint64_t Size = 0;
  std::u16string Description;
};

/// What the item lacks is zero or empty. A kind that is unknown is traced and becomes NotAvailable;
/// one that is not a number at all is thrown.
SliceInfo CreateSliceInfo(const Gtob::Gxt::Item& slice);

/// The URI of the backup that the item is, which is its key's. An item of another type throws
/// Gxt::Code::UnsupportedItemType. Its `SliceUri` is the same: one that names another backup never
/// passes the item provider (DMS::RequireOwnName).
std::u16string GetBackupUri(const Gtob::Gxt::Item& slice);

}  // namespace Sal
