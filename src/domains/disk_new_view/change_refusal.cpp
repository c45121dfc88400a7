#include "domains/disk_new_view/change_refusal.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "data/schema/unit_conversion.h"
#include "domains/disk_new_view/change_expectation.h"
#include "domains/disk_new_view/error_codes.h"
#include "domains/disk_new_view/field_difference.h"
#include "domains/disk_new_view/room_and_pieces.h"
#include "domains/disk_new_view/space_names.h"
#include "domains/disk_new_view/view_difference.h"
#include "messages/disk_new_view.h"

namespace DiskManagement {

using Common::Format;

namespace Detail {

[[noreturn]] void Refuse(const Text& asked, const Text& answered) {
  throw Common::Error(Code::NewViewContradicted, Format(Msg::NewViewContradicted, asked, answered));
}

}  // namespace Detail

using namespace Detail;

namespace {

// The disks, which no change renumbers, resizes or moves out of its group.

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

/// The view answered holds a machine, and every disk of the one sent as it was, and no other. Where
/// the view sent held two disks of one ID, the answer holds them as they were: which of them a
/// command means is for its own lookup to refuse, naming both. The disks stay in their groups, in
/// the machine and in the backup.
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

// Refusals.

/// How much a difference tells of what went wrong: an item under another number of its own
/// first (which leaves what names it unmatched), then volumes come and gone (or twins changed),
/// then volumes changed, then anything else, and a group's copy of a disk last, each in the order
/// of the views.
int Telling(const Difference& difference) {
  // Of two items of one number, the one that kept its number is told after the other.
  if (difference.What == Difference::Kind::Changed && difference.Field == "ID" &&
      difference.Item.Kind != ItemKind::Disk)
    return difference.Answered.starts_with(u"'" + difference.Sent + u",") ? 1 : 0;
  // A group's copy of a disk follows the disk, whose pieces follow the spaces: told after them.
  if (difference.Item.Kind == ItemKind::Group && difference.Field.starts_with("Disks."))
    return 5;
  if (difference.Item.Kind != ItemKind::Space || !difference.Item.HoldsVolume)
    return 4;
  return difference.What == Difference::Kind::Changed && !difference.Field.empty() ? 3 : 2;
}

/// A space listed at another place moves those beside it as well: the one that moved the most
/// is told, and the one in the place that it left where two traded places. A place is counted
/// among the spaces that the view implied and the answer share, so it is what the view sent held
/// only where the change adds no space to that machine's lists and takes none away, and leaves the
/// space where it was; else it is the place that the change implies.
std::optional<Text> PlaceRefusal(const View& sent, const View& expected, const ViewDifference& all,
                                 const Difference& first) {
  if (first.Field != "PlaceInGroup")
    return std::nullopt;
  const ViewDifference implied = CompareViews(sent, expected);
  const bool relisted = std::ranges::any_of(implied.Items, [&](const Difference& each) {
    return each.Item.Kind == ItemKind::Space && each.Item.Machine == first.Item.Machine &&
           each.What != Difference::Kind::Changed;
  });
  const auto told = [&](const Difference& each) {
    const bool moves = relisted || std::ranges::any_of(implied.Items, [&](const Difference& one) {
                         return one.Item.Name == each.Item.Name &&
                                (one.Field == "PlaceInGroup" || one.Field == "ListedInGroup");
                       });
    return Format(moves ? Msg::NewViewItemImplied : Msg::NewViewItemChanged, each.Item.Name,
                  each.Field, each.Answered, each.Sent);
  };
  const auto moved = [](const Difference& each) {
    const auto number = [](const Text& text) {
      try {
        return std::stoll(Common::Utf16ToUtf8(text));
      } catch (const std::exception&) {
        return 0LL;
      }
    };
    return std::llabs(number(each.Answered) - number(each.Sent));
  };
  std::vector<const Difference*> places;
  for (const Difference& each : all.Items) {
    if (each.Field == "PlaceInGroup" && each.Item.Machine == first.Item.Machine)
      places.push_back(&each);
  }
  const auto mostMoved =
      std::ranges::max_element(places, {}, [&](const Difference* each) { return moved(*each); });
  const Difference& most = **mostMoved;
  const Text text = told(most);
  for (const Difference* each : places) {
    if (each != &most && moved(*each) == moved(most) && each->Answered == most.Sent)
      return Format(Msg::NewViewAnd, text, told(*each));
  }
  return text;
}

/// The space of an item of a difference, in the view expected or in the view answered.
SpacePtr SpaceOfItem(const View& view, const ViewItem& item, std::uint32_t id) {
  if (item.Kind != ItemKind::Space)
    return nullptr;
  return OneSpace(item.Machine == Side::Target ? view.Target.get() : view.Source.get(), id);
}

/// A disk gone, where one of the same number, strid and size under another ID stands in its place.
std::optional<Text> DiskInPlaceOf(const View& expected, const View& answered,
                                  const ViewDifference& all, const Difference& difference,
                                  const Text& told) {
  const bool removed = difference.What == Difference::Kind::Removed;
  const auto diskOf = [](const View& view, const ViewItem& item) -> const Disk* {
    const Computer* machine = item.Machine == Side::Target ? view.Target.get() : view.Source.get();
    return item.Disks.empty() ? nullptr : FindDisk(machine, item.Disks.front());
  };
  const Disk* one = diskOf(removed ? expected : answered, difference.Item);
  if (!one)
    return std::nullopt;
  for (const Difference& each : all.Items) {
    if (each.Item.Kind != ItemKind::Disk || each.Item.Machine != difference.Item.Machine ||
        each.What != (removed ? Difference::Kind::Added : Difference::Kind::Removed))
      continue;
    const Disk* other = diskOf(removed ? answered : expected, each.Item);
    if (!other || other->NtNumber != one->NtNumber || other->Strid != one->Strid ||
        other->Size != one->Size)
      continue;
    const Disk& implied = removed ? *one : *other;
    const Disk& held = removed ? *other : *one;
    return Format(removed ? Msg::NewViewInItsPlace : Msg::NewViewInPlaceOf, told, each.Item.Name,
                  u"ID", Format(u"{0}", held.ID), Format(u"{0}", implied.ID));
  }
  return std::nullopt;
}

/// Where the answer holds a space that the change does not imply, in the place of one that it
/// implies (a volume under another strid, a free space moved), the two told as one item changed:
/// the first field in which they differ, but for the numbers that a change may give anew.
std::optional<Text> InPlaceOf(const View& expected, const View& answered, const ViewDifference& all,
                              const Difference& difference, const Text& told) {
  if (difference.What == Difference::Kind::Changed)
    return std::nullopt;
  const bool removed = difference.What == Difference::Kind::Removed;
  if (difference.Item.Kind == ItemKind::Disk)
    return DiskInPlaceOf(expected, answered, all, difference, told);
  if (difference.Item.Kind != ItemKind::Space)
    return std::nullopt;
  const auto firstPiece = [](const SpacePtr& space) {
    const SubDisk* piece =
        space && !space->SubDisks.empty() ? space->SubDisks.front().get() : nullptr;
    return piece ? std::optional(std::pair(piece->DiskID, piece->Start)) : std::nullopt;
  };
  const auto spaceOf = [&](const Difference& each) {
    return each.What == Difference::Kind::Removed
               ? SpaceOfItem(expected, each.Item, each.Item.SentId)
               : SpaceOfItem(answered, each.Item, each.Item.AnsweredId);
  };
  const SpacePtr one = spaceOf(difference);
  std::vector<const Difference*> others;
  for (const Difference& each : all.Items) {
    if (each.Item.Kind == ItemKind::Space && each.Item.Machine == difference.Item.Machine &&
        each.What == (removed ? Difference::Kind::Added : Difference::Kind::Removed))
      others.push_back(&each);
  }
  // The one that lies where it lay, else the one of its size that holds a volume as it did.
  const Difference* other = others.size() == 1 ? others.front() : nullptr;
  for (const Difference* each : others) {
    const SpacePtr space = spaceOf(*each);
    if (!other && one && space && space->Size == one->Size &&
        !space->SpaceVolume == !one->SpaceVolume)
      other = each;
  }
  for (const Difference* each : others) {
    if (firstPiece(one) && firstPiece(spaceOf(*each)) == firstPiece(one))
      other = each;
  }
  const SpacePtr two = other ? spaceOf(*other) : nullptr;
  if (!one || !two)
    return std::nullopt;
  const SpacePtr& implied = removed ? one : two;
  const SpacePtr& held = removed ? two : one;
  Por::Unit before = Por::Serialization::SerializeToUnit(*implied);
  Por::Unit now = Por::Serialization::SerializeToUnit(*held);
  for (const Por::Name number : {"ID", "GroupID"}) {
    before.DeleteProperty(number);
    now.DeleteProperty(number);
  }
  // What tells the two apart first: a volume for free room, another strid, another place.
  static const std::vector<std::string> telling = {"SpaceVolume", "SpaceVolume.Strid",
                                                   "SubDisks.0.DiskID", "SubDisks.0.Start"};
  std::optional<std::tuple<std::size_t, std::string, Text, Text>> first;
  CompareFields(before, now, [&](std::string field, Text wanted, Text got) {
    const std::size_t rank =
        static_cast<std::size_t>(std::ranges::find(telling, field) - telling.begin());
    if (!first || rank < std::get<0>(*first))
      first.emplace(rank, std::move(field), std::move(got), std::move(wanted));
  });
  if (!first)
    return std::nullopt;
  const auto& [rank, field, got, wanted] = *first;
  return Format(removed ? Msg::NewViewInItsPlace : Msg::NewViewInPlaceOf, told, other->Item.Name,
                field, got, wanted);
}

/// Where a volume that the change implies is gone, and the answer holds another volume's strid once
/// more than it implies, the volume that lies where the one gone lay carries that strid: the two
/// are told as the one volume changed in its strid. The difference is either of the two: the
/// volume gone, or the twins of the strid that it took.
std::optional<Text> TwinInPlace(const View& expected, const View& answered,
                                const ViewDifference& all, const Difference& difference,
                                const Text& told) {
  if (difference.Item.Kind != ItemKind::Space || !difference.Item.HoldsVolume)
    return std::nullopt;
  const bool removed = difference.What == Difference::Kind::Removed;
  const auto twins = [](const Difference& each) {
    return each.What == Difference::Kind::Changed && each.Field.empty();
  };
  if (!removed && !twins(difference))
    return std::nullopt;
  const Difference* gone = removed ? &difference : nullptr;
  const Difference* doubled = removed ? nullptr : &difference;
  for (const Difference& each : all.Items) {
    if (each.Item.Kind != ItemKind::Space || !each.Item.HoldsVolume ||
        each.Item.Machine != difference.Item.Machine)
      continue;
    if (!gone && each.What == Difference::Kind::Removed)
      gone = &each;
    if (!doubled && twins(each))
      doubled = &each;
  }
  if (!gone || !doubled)
    return std::nullopt;
  const SpacePtr was = SpaceOfItem(expected, gone->Item, gone->Item.SentId);
  const SpacePtr twin = SpaceOfItem(expected, doubled->Item, doubled->Item.SentId);
  if (!was || !was->SpaceVolume || !twin || !twin->SpaceVolume)
    return std::nullopt;
  const Text& strid = twin->SpaceVolume->Strid;
  // Of the volumes of that strid, the one that lies where the one gone lay, else the one that
  // carries its number.
  const Computer* machine =
      difference.Item.Machine == Side::Target ? answered.Target.get() : answered.Source.get();
  const auto firstPiece = [](const Space& space) {
    const SubDisk* piece = space.SubDisks.empty() ? nullptr : space.SubDisks.front().get();
    return piece ? std::optional(std::pair(piece->DiskID, piece->Start)) : std::nullopt;
  };
  SpacePtr held;
  SpacePtr numbered;
  if (machine) {
    ForEachSpace(*machine, [&](const SpacePtr& space, const DiskGroup&) {
      if (!space->SpaceVolume || space->SpaceVolume->Strid != strid)
        return;
      if (!held && firstPiece(*space) && firstPiece(*space) == firstPiece(*was))
        held = space;
      if (!numbered && space->ID == was->ID)
        numbered = space;
    });
  }
  if (!held)
    held = numbered;
  if (!held)
    return std::nullopt;
  const Text answeredStrid = u"'" + strid + u"'";
  const Text impliedStrid = u"'" + was->SpaceVolume->Strid + u"'";
  const Text heldName = SpaceName(*held, difference.Item.Machine);
  if (removed)
    return Format(Msg::NewViewInItsPlace, told, heldName, u"SpaceVolume.Strid", answeredStrid,
                  impliedStrid);
  return Format(Msg::NewViewTwinInPlaceOf, told, heldName, gone->Item.Name, u"SpaceVolume.Strid",
                answeredStrid, impliedStrid);
}

/// Where a free space that the change implies is gone, and the answer holds twins at the byte
/// where it starts on another disk, one of which has its size and number: the free space was
/// moved onto the other disk, and is told as the one free space changed in its DiskID. The
/// difference is the twins.
std::optional<Text> FreeTwinInPlace(const View& expected, const View& answered,
                                    const ViewDifference& all, const Difference& difference,
                                    const Text& told) {
  if (difference.Item.Kind != ItemKind::Space || difference.Item.HoldsVolume ||
      difference.What != Difference::Kind::Changed || !difference.Field.empty())
    return std::nullopt;
  // A free space that the change implies may have no number yet: it is known by its name.
  const auto named = [&](const Text& name, bool twins = false) {
    SpacePtr found;
    const Computer* implied =
        difference.Item.Machine == Side::Target ? expected.Target.get() : expected.Source.get();
    if (implied) {
      ForEachSpace(*implied, [&](const SpacePtr& space, const DiskGroup&) {
        const Text own = SpaceName(*space, difference.Item.Machine);
        if (!found && !space->SpaceVolume &&
            (twins ? Format(Msg::NewViewItemTwins, own) : own) == name)
          found = space;
      });
    }
    return found;
  };
  const SpacePtr twin = named(difference.Item.Name, true);
  if (!twin || twin->SubDisks.size() != 1 || !twin->SubDisks.front())
    return std::nullopt;
  const SubDisk& at = *twin->SubDisks.front();
  const Computer* machine =
      difference.Item.Machine == Side::Target ? answered.Target.get() : answered.Source.get();
  for (const Difference& gone : all.Items) {
    if (gone.What != Difference::Kind::Removed || gone.Item.Kind != ItemKind::Space ||
        gone.Item.HoldsVolume || gone.Item.Machine != difference.Item.Machine)
      continue;
    const SpacePtr was = named(gone.Item.Name);
    if (!was || was->SubDisks.size() != 1 || !was->SubDisks.front())
      continue;
    const SubDisk& piece = *was->SubDisks.front();
    if (piece.DiskID == at.DiskID || piece.Start != at.Start)
      continue;
    SpacePtr held;
    if (machine) {
      ForEachSpace(*machine, [&](const SpacePtr& space, const DiskGroup&) {
        const SubDisk* first =
            space->SubDisks.size() == 1 ? space->SubDisks.front().get() : nullptr;
        if (!held && !space->SpaceVolume && first && first->DiskID == at.DiskID &&
            first->Start == at.Start && first->Size == piece.Size &&
            (was->ID == 0 || space->ID == was->ID))
          held = space;
      });
    }
    if (held)
      return Format(Msg::NewViewTwinInPlaceOf, told, SpaceName(*held, difference.Item.Machine),
                    gone.Item.Name, u"SubDisks.0.DiskID", Format(u"{0}", at.DiskID),
                    Format(u"{0}", piece.DiskID));
  }
  return std::nullopt;
}

/// Of a free space gone that the change implies, the space that the answer starts where that
/// room ends: moved on into the room, which then no space lists.
std::optional<Text> SpaceBehindRoom(const View& expected, const View& answered,
                                    const Difference& difference, const Text& told) {
  if (difference.Item.Kind != ItemKind::Space || difference.Item.HoldsVolume)
    return std::nullopt;
  const bool target = difference.Item.Machine == Side::Target;
  // A free space that the change implies may have no number yet: it is known by its name.
  SpacePtr room;
  const Computer* implied = target ? expected.Target.get() : expected.Source.get();
  for (const auto& group : implied ? implied->Groups : std::vector<std::shared_ptr<DiskGroup>>()) {
    for (const auto& space : group ? group->Spaces : std::vector<SpacePtr>()) {
      if (!space || space->SpaceVolume || space->SubDisks.size() != 1 || !space->SubDisks.front())
        continue;
      if (SpaceName(*space, difference.Item.Machine) == difference.Item.Name)
        room = space;
    }
  }
  if (!room)
    return std::nullopt;
  const SubDisk& gap = *room->SubDisks.front();
  const Computer* now = target ? answered.Target.get() : answered.Source.get();
  for (const auto& group : now ? now->Groups : std::vector<std::shared_ptr<DiskGroup>>()) {
    for (const auto& space : group ? group->Spaces : std::vector<SpacePtr>()) {
      for (std::size_t i = 0; space && i < space->SubDisks.size(); ++i) {
        const SubDisk* piece = space->SubDisks[i].get();
        if (!piece || piece->DiskID != gap.DiskID || piece->Start != gap.Start + gap.Size)
          continue;
        return Format(Msg::NewViewSpaceBehindRoom, told, SpaceName(*space, difference.Item.Machine),
                      i, piece->Start, gap.Start);
      }
    }
  }
  return std::nullopt;
}

/// Of a disk gone, the disk of the same shape that the answer holds under another number in its
/// place, which may make twins of another disk that the lookups then refuse.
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

Text Refusal(const View& sent, const View& expectedView, const View& answered,
             const ViewDifference& implied, const ViewDifference& all,
             const Difference& difference) {
  if (std::optional<Text> place = PlaceRefusal(sent, expectedView, all, difference))
    return *place;
  // Two items that the answer numbers alike: which of them took the other's number is not to be
  // told, and both are named.
  if (difference.What == Difference::Kind::Changed && difference.Field == "ID") {
    for (const Difference& each : all.Items) {
      if (&each != &difference && each.What == Difference::Kind::Changed && each.Field == "ID" &&
          each.Answered == difference.Answered && each.Item.Name != difference.Item.Name)
        return Format(
            Msg::NewViewAnd,
            Format(Msg::NewViewItemChanged, difference.Item.Name, difference.Field,
                   difference.Answered, difference.Sent),
            Format(Msg::NewViewItemChanged, each.Item.Name, each.Field, each.Answered, each.Sent));
    }
  }
  const std::string& field = difference.Field;
  const auto isImplied = [&](const Difference& each) {
    return each.Item.Name == difference.Item.Name &&
           (each.What == Difference::Kind::Added || each.Field == field ||
            field.starts_with(each.Field + ".") || each.Field.starts_with(field + "."));
  };
  switch (difference.What) {
    case Difference::Kind::Added: {
      const Computer* machine =
          difference.Item.Machine == Side::Target ? answered.Target.get() : answered.Source.get();
      const SpacePtr space = difference.Item.Kind == ItemKind::Space && difference.Item.HoldsVolume
                                 ? OneSpace(machine, difference.Item.AnsweredId)
                                 : nullptr;
      const Computer* before =
          difference.Item.Machine == Side::Target ? sent.Target.get() : sent.Source.get();
      const Text told =
          space && space->SpaceVolume && VolumeOfStrid(before, space->SpaceVolume->Strid)
              ? Format(Msg::NewViewItemNotLeft, difference.Item.Name)
              : Format(Msg::NewViewItemAdded, difference.Item.Name);
      return InPlaceOf(expectedView, answered, all, difference, told).value_or(told);
    }
    case Difference::Kind::Removed: {
      const Text told = Format(std::ranges::any_of(implied.Items,
                                                   [&](const Difference& each) {
                                                     return each.What == Difference::Kind::Added &&
                                                            each.Item.Name == difference.Item.Name;
                                                   })
                                   ? Msg::NewViewItemImpliedMissing
                                   : Msg::NewViewItemRemoved,
                               difference.Item.Name);
      if (std::optional<Text> renumbered = DiskInItsPlace(sent, answered, difference, told))
        return *renumbered;
      if (std::optional<Text> behind = SpaceBehindRoom(expectedView, answered, difference, told))
        return *behind;
      if (std::optional<Text> twin = TwinInPlace(expectedView, answered, all, difference, told))
        return *twin;
      return InPlaceOf(expectedView, answered, all, difference, told).value_or(told);
    }
    case Difference::Kind::Changed:
      break;
  }
  if (difference.Field.empty()) {
    const Text told = Format(Msg::NewViewTwinsChanged, difference.Item.Name, difference.Sent,
                             difference.Answered);
    if (std::optional<Text> moved = FreeTwinInPlace(expectedView, answered, all, difference, told))
      return *moved;
    return TwinInPlace(expectedView, answered, all, difference, told).value_or(told);
  }
  return Format(std::ranges::any_of(implied.Items, isImplied) ? Msg::NewViewItemImplied
                                                              : Msg::NewViewItemChanged,
                difference.Item.Name, difference.Field, difference.Answered, difference.Sent);
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t gap = line.find(' ');
    words.push_back(line.substr(0, gap));
    line = gap == line.npos ? std::string_view() : line.substr(gap + 1);
  }
  return words;
}

/// The lines of a plan, each without its line feed; a last line that none ends as well.
std::vector<std::string> LinesOf(std::string_view plan) {
  std::vector<std::string> lines;
  while (!plan.empty()) {
    const std::size_t end = plan.find('\n');
    lines.emplace_back(plan.substr(0, end));
    plan = end == plan.npos ? std::string_view() : plan.substr(end + 1);
  }
  return lines;
}

/// A line as a refusal shows it: quoted, or "nothing" where there is none.
Text Quoted(const std::string* line) {
  return line ? u"'" + Common::Utf8ToUtf16(*line) + u"'" : Format(Msg::NewViewValueNone);
}

/// The first word in which the line answered differs from the line expected, if any.
Text WordsOf(const std::string* got, const std::string* wanted) {
  if (!got || !wanted)
    return {};
  const std::vector<std::string_view> one = Words(*got);
  const std::vector<std::string_view> other = Words(*wanted);
  for (std::size_t w = 0; w < std::min(one.size(), other.size()); ++w) {
    if (one[w] != other[w])
      return Format(Msg::NewViewPlanLineWord, w + 1, std::string(one[w]), std::string(other[w]));
  }
  return {};
}

/// The plan answered is the plan sent followed by the lines expected, byte for byte.
void RequirePlan(const View& sent, const View& answered, const Expectation& expected) {
  const std::string& plan = answered.Script;
  // A plan is empty or ends in a line feed: a line added to one that does not is joined onto its
  // last line.
  if (!sent.Script.empty() && sent.Script.back() != '\n')
    Refuse(expected.Asked, Format(Msg::NewViewPlanSentUnended, LinesOf(sent.Script).back()));
  if (!plan.starts_with(sent.Script)) {
    // The first line in which the plan answered leaves the plan sent.
    const std::vector<std::string> was = LinesOf(sent.Script);
    const std::vector<std::string> is = LinesOf(plan);
    std::size_t at = 0;
    while (at < was.size() && at < is.size() && was[at] == is[at])
      ++at;
    const std::string* got = at < is.size() ? &is[at] : nullptr;
    const std::string* wanted = at < was.size() ? &was[at] : nullptr;
    Refuse(expected.Asked,
           Format(Msg::NewViewPlanRewritten) + Format(Msg::NewViewPlanLineSent, at + 1, Quoted(got),
                                                      Quoted(wanted), WordsOf(got, wanted)));
  }
  std::string_view rest = std::string_view(plan).substr(sent.Script.size());
  std::vector<std::string_view> lines;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == rest.npos)
      Refuse(expected.Asked, Format(Msg::NewViewPlanUnended, std::string(rest)));
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line(lines[i]);
    const std::string* wanted = i < expected.Lines.size() ? &expected.Lines[i] : nullptr;
    if (wanted && line == *wanted)
      continue;
    const std::vector<std::string_view> got = Words(line);
    const std::vector<std::string_view> want =
        wanted ? Words(*wanted) : std::vector<std::string_view>();
    if (got.empty() || want.empty() || got.front() != want.front())
      Refuse(expected.Asked,
             Format(Msg::NewViewPlanLineOther, line) +
                 Format(Msg::NewViewPlanLineImplied, Quoted(wanted), WordsOf(&line, wanted)));
    for (std::size_t w = 0; w < std::max(got.size(), want.size()); ++w) {
      const std::string one = w < got.size() ? std::string(got[w]) : std::string();
      const std::string other = w < want.size() ? std::string(want[w]) : std::string();
      if (one != other)
        Refuse(expected.Asked, Format(Msg::NewViewPlanWord, line, w + 1, one, other) +
                                   Format(Msg::NewViewPlanLineImplied, Quoted(wanted), Text()));
    }
  }
  if (lines.size() < expected.Lines.size())
    Refuse(expected.Asked,
           lines.empty()
               ? Format(Msg::NewViewNothingPlanned) +
                     Format(Msg::NewViewPlanLineImplied, Quoted(&expected.Lines[0]), Text())
               : Format(Msg::NewViewPlanLineMissing, expected.Lines[lines.size()]) +
                     Format(Msg::NewViewPlanLineImplied, Quoted(&expected.Lines[lines.size()]),
                            Text()));
}

/// Where the answer gives a volume of the view sent another volume's strid, a refusal of what the
/// change makes of the result, found by its strid, would tell the other volume: the volume that
/// stands in the place of the one gone is told instead, with its strid and the one it had. That is
/// a volume whose strid the view sent held at another place, while one volume of the view sent
/// is gone.
std::optional<Text> StridTakenOver(const Computer* before, const Computer* now, Side side) {
  if (!before || !now)
    return std::nullopt;
  const auto firstPiece = [](const Space& space) {
    const SubDisk* piece = space.SubDisks.empty() ? nullptr : space.SubDisks.front().get();
    return piece ? std::optional(std::pair(piece->DiskID, piece->Start)) : std::nullopt;
  };
  const auto volumes = [](const Computer& machine, const Text& strid) {
    std::vector<SpacePtr> found;
    ForEachSpace(machine, [&](const SpacePtr& space, const DiskGroup&) {
      if (space->SpaceVolume && space->SpaceVolume->Strid == strid)
        found.push_back(space);
    });
    return found;
  };
  std::vector<SpacePtr> gone;
  ForEachSpace(*before, [&](const SpacePtr& space, const DiskGroup&) {
    if (space->SpaceVolume && volumes(*now, space->SpaceVolume->Strid).empty())
      gone.push_back(space);
  });
  if (gone.size() != 1)
    return std::nullopt;
  const Space& was = *gone.front();
  SpacePtr held;
  ForEachSpace(*now, [&](const SpacePtr& space, const DiskGroup&) {
    if (!space->SpaceVolume)
      return;
    const std::vector<SpacePtr> sent = volumes(*before, space->SpaceVolume->Strid);
    const bool elsewhere = !sent.empty() && std::ranges::none_of(sent, [&](const SpacePtr& each) {
      return firstPiece(*each) == firstPiece(*space);
    });
    if (elsewhere && (!held || firstPiece(*space) == firstPiece(was)))
      held = space;
  });
  if (!held)
    return std::nullopt;
  return Format(Msg::NewViewStridTaken, SpaceName(*held, side), SpaceName(was, side),
                u"SpaceVolume.Strid", u"'" + held->SpaceVolume->Strid + u"'",
                u"'" + was.SpaceVolume->Strid + u"'");
}

}  // namespace

void RequireExpected(const View* sentView, const View* answeredView, const Expectation& expected,
                     const std::u16string& impossible) {
  // A view that cannot exist is told as such first, as it was before the disks are compared.
  if (impossible.empty() || !answeredView || !answeredView->Target)
    RequireDisksKept(sentView, answeredView, expected.Asked);
  static const View None;
  const View& sent = sentView ? *sentView : None;
  const View& answered = *answeredView;
  const auto refusal = [&](const ViewDifference& difference, const Difference& first) {
    return Refusal(sent, *expected.Implied, answered,
                   CompareItemOfViews(sent, *expected.Implied, first.Item.Name), difference, first);
  };
  // A bound of the service's choices broken tells the item better than a difference from a view
  // that the answer's own faults left unsettled.
  if (!impossible.empty() && !expected.Broken.empty())
    Refuse(expected.Asked, Format(Msg::NewViewCannotBe, expected.Broken, impossible));
  if (!impossible.empty()) {
    const ViewDifference difference = CompareViews(*expected.Implied, answered);
    const auto first = std::ranges::min_element(difference.Items, {}, Telling);
    Refuse(expected.Asked,
           first == difference.Items.end()
               ? impossible
               : Format(Msg::NewViewCannotBe, refusal(difference, *first), impossible));
  }
  const bool unplanned = answered.Script == sent.Script;
  if (!expected.Lines.empty() && unplanned && !expected.PlanOptional)
    Refuse(expected.Asked,
           Format(Msg::NewViewNothingPlanned) +
               Format(Msg::NewViewPlanLineImplied, Quoted(&expected.Lines.front()), Text()));
  if (!expected.Broken.empty()) {
    for (const Side side : {Side::Target, Side::Source}) {
      const bool target = side == Side::Target;
      if (std::optional<Text> taken =
              StridTakenOver(target ? sent.Target.get() : sent.Source.get(),
                             target ? answered.Target.get() : answered.Source.get(), side))
        Refuse(expected.Asked, *taken);
    }
    Refuse(expected.Asked, expected.Broken);
  }
  const ViewDifference difference = CompareViews(*expected.Implied, answered);
  const auto first = std::ranges::min_element(difference.Items, {}, Telling);
  // What the change implies of the view sent is told of the item refused alone.
  if (first != difference.Items.end())
    Refuse(expected.Asked, refusal(difference, *first));
  if (!(expected.PlanOptional && unplanned && CompareViews(sent, *expected.Implied).Items.empty()))
    RequirePlan(sent, answered, expected);
}

}  // namespace DiskManagement
