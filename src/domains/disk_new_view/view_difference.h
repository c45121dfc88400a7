#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domains/disk_new_view/space_names.h"
#include "types/disk.h"

// What a view answered differs in from the view sent, item by item. Every field of every item is
// compared, as the data layer describes the item's type, so that a field is compared from the day
// it is declared.
//
// Items are matched by what names them across a change, since the disk manager may number groups
// and spaces anew at each: a disk by its ID, a space that holds a volume by the volume's strid, a
// free space by its disk and start, a group by the disks that it lists. The fields that hold
// those numbers (a space's and a group's ID, a GroupID, an operating system's space) are compared
// through the matching: an answered number stands for the item of the view sent that its item was
// matched with. Items of one name that come more than once on either side (twins) are compared as
// a whole, without their numbers: which of them a command means is for its own lookup to refuse.

namespace DiskManagement {

enum class ItemKind { View, Machine, Disk, Group, Space };

/// An item of the view sent, of the view answered, or of both.
struct ViewItem {
  ItemKind Kind = ItemKind::View;
  Side Machine = Side::Target;
  /// A disk's own ID; the disks that a group lists; the disks that a space lies on.
  std::vector<std::uint32_t> Disks;
  /// The ID of a space or group in the view sent, and in the view answered; 0 where it has none.
  std::uint32_t SentId = 0;
  std::uint32_t AnsweredId = 0;
  /// A space that holds a volume.
  bool HoldsVolume = false;
  /// How a refusal names it.
  std::u16string Name;
};

struct Difference {
  enum class Kind { Added, Removed, Changed };
  Kind What = Kind::Changed;
  ViewItem Item;
  /// The path of the field in the item, as "SpaceVolume.Letter"; empty for an item added or gone.
  std::string Field;
  /// The values, as a refusal shows them; secrets are masked.
  std::u16string Sent;
  std::u16string Answered;
};

struct ViewDifference {
  std::vector<Difference> Items;
  /// Whether the plan answered begins with the plan sent.
  bool PlanKept = true;
  /// The lines that the plan answered has after the plan sent.
  std::vector<std::string> PlanAdded;
};

ViewDifference CompareViews(const View& sent, const View& answered);

/// The same, of the one item of that name alone (the plan's lines still whole).
ViewDifference CompareItemOfViews(const View& sent, const View& answered,
                                  const std::u16string& item);

}  // namespace DiskManagement
