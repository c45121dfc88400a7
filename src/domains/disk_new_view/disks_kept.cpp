#include "domains/disk_new_view/disks_kept.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "base/common/format.h"
#include "domains/disk_new_view/refuse.h"
#include "domains/disk_new_view/view_items.h"
#include "messages/disk_new_view.h"

namespace DiskManagement::Detail {

using Common::Format;

namespace {

std::vector<const Disk*> DisksOfId(const Computer& machine, std::uint32_t id) {
  std::vector<const Disk*> found;
  for (const auto& disk : machine.Disks) {
    if (disk && disk->ID == id)
      found.push_back(disk.get());
  }
  return found;
}

/// The number, strid and size of a disk, which a change keeps.
std::tuple<std::uint32_t, std::u16string, std::uint64_t> Shape(const Disk& disk) {
  return {disk.NtNumber, disk.Strid, disk.Size};
}

/// The shapes of the disks of the ID, in order, for comparing those of two views.
std::vector<std::tuple<std::uint32_t, std::u16string, std::uint64_t>> ShapesOf(
    const std::vector<const Disk*>& disks) {
  std::vector<std::tuple<std::uint32_t, std::u16string, std::uint64_t>> shapes;
  shapes.reserve(disks.size());
  for (const Disk* disk : disks)
    shapes.push_back(Shape(*disk));
  std::ranges::sort(shapes);
  return shapes;
}

/// The group that the disk names, if the machine holds it.
const DiskGroup* GroupOf(const Computer& machine, const Disk& disk) {
  const auto group = std::ranges::find_if(
      machine.Groups, [&](const auto& each) { return each && each->ID == disk.GroupID; });
  return group == machine.Groups.end() ? nullptr : group->get();
}

bool IsInItsGroup(const Computer& machine, const Disk& disk) {
  const DiskGroup* group = disk.GroupID == 0 ? nullptr : GroupOf(machine, disk);
  return group && std::ranges::any_of(group->Disks, [&](const auto& member) {
           return member && member->ID == disk.ID;
         });
}

/// The disk's group is in the view, and lists the disk.
void RequireInItsGroup(const Computer& machine, const Disk& disk, const std::u16string& asked) {
  if (disk.GroupID == 0)
    return;
  const DiskGroup* group = GroupOf(machine, disk);
  // The GroupID that the change implies is that of the group that lists the disk.
  const DiskGroup* listing = GroupListing(machine, disk.ID);
  const Text implied = listing ? Format(u"{0}", listing->ID) : Format(Msg::NewViewValueNone);
  if (!group)
    Refuse(asked, Format(Msg::NewViewGroupMissing, disk.NtNumber, disk.ID, disk.GroupID, implied));
  std::u16string listed;
  for (const auto& member : group->Disks) {
    if (!member)
      continue;
    if (member->ID == disk.ID)
      return;
    listed += (listed.empty() ? u"" : u", ") + Format(Msg::NewViewDiskId, member->ID);
  }
  Refuse(asked, Format(Msg::NewViewGroupElsewhere, disk.NtNumber, disk.ID, disk.GroupID,
                       listed.empty() ? Format(Msg::NewViewNoDisk) : listed, implied));
}

/// Each disk that the computer sent held in its group, under an ID of its own, is in its group in
/// the answer too. A change may renumber the groups, but a disk that names a group which the
/// answer does not hold, or one that lists other disks, has had its layout moved from under it:
/// the groups may have traded places between the machine and the backup, and a volume found on
/// the disk next would be one of the other's.
void RequireGroupsKept(const Computer* before, const Computer* now, const std::u16string& asked) {
  if (!before || !now)
    return;
  for (const auto& planned : before->Disks) {
    if (!planned || DisksOfId(*before, planned->ID).size() != 1 || !IsInItsGroup(*before, *planned))
      continue;
    const std::vector<const Disk*> found = DisksOfId(*now, planned->ID);
    if (found.size() == 1)
      RequireInItsGroup(*now, *found.front(), asked);
  }
}

}  // namespace

void RequireDisksKept(const View* sent, const View* answered, const std::u16string& asked) {
  if (!answered || !answered->Target)
    Refuse(asked, Format(Msg::NewViewNoMachine));
  const Computer& now = *answered->Target;
  const Computer* before = sent ? sent->Target.get() : nullptr;
  if (!before)
    return;
  for (const auto& planned : before->Disks) {
    if (!planned)
      continue;
    const std::vector<const Disk*> found = DisksOfId(now, planned->ID);
    if (found.empty()) {
      const Text missing = Format(Msg::NewViewDiskMissing, planned->NtNumber, planned->ID,
                                  planned->Strid, planned->Size);
      // A disk of the same shape under a number that the view sent did not hold stands in its
      // place.
      for (const auto& disk : now.Disks) {
        if (disk && disk->ID != planned->ID && Shape(*disk) == Shape(*planned))
          Refuse(asked, Format(Msg::NewViewDiskInItsPlace, missing, disk->ID, planned->ID));
      }
      Refuse(asked, missing);
    }
    const std::vector<const Disk*> kept = DisksOfId(*before, planned->ID);
    if (found.size() != kept.size()) {
      const Text twice = Format(Msg::NewViewDiskTwice, planned->ID, found.size());
      // Another disk of the view sent, under this disk's ID: the one of its number, strid and size.
      for (const Disk* disk : found) {
        for (const auto& other : before->Disks) {
          if (other && other->ID != disk->ID && Shape(*other) == Shape(*disk))
            Refuse(asked, Format(Msg::NewViewDiskTwiceInPlaceOf, twice, disk->NtNumber, disk->ID,
                                 other->ID));
        }
      }
      Refuse(asked, twice);
    }
    if (kept.size() > 1) {
      if (ShapesOf(found) != ShapesOf(kept))
        Refuse(asked, Format(Msg::NewViewDiskTwice, planned->ID, found.size()));
      continue;
    }
    const Disk& disk = *found.front();
    if (Shape(*planned) != Shape(disk)) {
      const Text both = Format(Msg::NewViewDiskChanged, planned->NtNumber, planned->ID,
                               planned->Strid, planned->Size, disk.NtNumber, disk.Strid, disk.Size);
      if (planned->NtNumber != disk.NtNumber)
        Refuse(asked, Format(Msg::NewViewDiskFieldOther, both, u"NtNumber",
                             Format(u"{0}", disk.NtNumber), Format(u"{0}", planned->NtNumber)));
      if (planned->Strid != disk.Strid)
        Refuse(asked, Format(Msg::NewViewDiskFieldOther, both, u"Strid", u"'" + disk.Strid + u"'",
                             u"'" + planned->Strid + u"'"));
      Refuse(asked, Format(Msg::NewViewDiskFieldOther, both, u"Size", Format(u"{0}", disk.Size),
                           Format(u"{0}", planned->Size)));
    }
  }
  for (const auto& disk : now.Disks) {
    if (disk && DisksOfId(*before, disk->ID).empty())
      Refuse(asked,
             Format(Msg::NewViewDiskAdded, disk->NtNumber, disk->ID, disk->Strid, disk->Size));
  }
  RequireGroupsKept(before, &now, asked);
  RequireGroupsKept(sent->Source.get(), answered->Source.get(), asked);
}

std::optional<Text> DiskInItsPlace(const View& sent, const View& answered,
                                   const Difference& difference, const Text& told) {
  if (difference.Item.Kind != ItemKind::Disk || difference.Item.Disks.size() != 1)
    return std::nullopt;
  const bool target = difference.Item.Machine == Side::Target;
  const Computer* before = target ? sent.Target.get() : sent.Source.get();
  const Computer* now = target ? answered.Target.get() : answered.Source.get();
  if (!before || !now)
    return std::nullopt;
  const std::uint32_t id = difference.Item.Disks.front();
  const std::vector<const Disk*> planned = DisksOfId(*before, id);
  if (planned.size() != 1)
    return std::nullopt;
  for (const auto& disk : now->Disks) {
    if (disk && disk->ID != id && Shape(*disk) == Shape(*planned.front()))
      return Format(Msg::NewViewDiskInItsPlace, told, disk->ID, id);
  }
  return std::nullopt;
}

}  // namespace DiskManagement::Detail
