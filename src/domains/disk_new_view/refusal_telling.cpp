#include "domains/disk_new_view/refusal_telling.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "data/schema/unit_conversion.h"
#include "domains/disk_new_view/disks_kept.h"
#include "domains/disk_new_view/field_difference.h"
#include "domains/disk_new_view/space_names.h"
#include "domains/disk_new_view/view_items.h"
#include "messages/disk_new_view.h"

namespace DiskManagement::Detail {

using Common::Format;

namespace {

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

/// Of a space that the change implies and the space that the answer holds in its place, the
/// field that tells them apart first (a volume for free room, another strid, another place, else
/// the first in which they differ), but for the numbers that a change may give anew: its path,
/// the value answered and the value implied.
std::optional<std::tuple<std::string, Text, Text>> FirstTellingField(const Space& implied,
                                                                     const Space& held) {
  Por::Unit before = Por::Serialization::SerializeToUnit(implied);
  Por::Unit now = Por::Serialization::SerializeToUnit(held);
  for (const Por::Name number : {"ID", "GroupID"}) {
    before.DeleteProperty(number);
    now.DeleteProperty(number);
  }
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
  return std::tuple(std::get<1>(*first), std::get<2>(*first), std::get<3>(*first));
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
  const auto first = FirstTellingField(*implied, *held);
  if (!first)
    return std::nullopt;
  const auto& [field, got, wanted] = *first;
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
    for (const SpacePtr& space : SpacesOf(*machine)) {
      if (!space->SpaceVolume || space->SpaceVolume->Strid != strid)
        continue;
      if (!held && firstPiece(*space) && firstPiece(*space) == firstPiece(*was))
        held = space;
      if (!numbered && space->ID == was->ID)
        numbered = space;
    }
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
      for (const SpacePtr& space : SpacesOf(*implied)) {
        const Text own = SpaceName(*space, difference.Item.Machine);
        if (!found && !space->SpaceVolume &&
            (twins ? Format(Msg::NewViewItemTwins, own) : own) == name)
          found = space;
      }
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
      for (const SpacePtr& space : SpacesOf(*machine)) {
        const SubDisk* first =
            space->SubDisks.size() == 1 ? space->SubDisks.front().get() : nullptr;
        if (!held && !space->SpaceVolume && first && first->DiskID == at.DiskID &&
            first->Start == at.Start && first->Size == piece.Size &&
            (was->ID == 0 || space->ID == was->ID))
          held = space;
      }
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

/// An item that the answer holds and the change does not imply: told as added, or as not left
/// where the view sent held its volume, and as in the place of one that the change implies.
Text AddedRefusal(const View& sent, const View& expected, const View& answered,
                  const ViewDifference& all, const Difference& difference) {
  const Computer* machine =
      difference.Item.Machine == Side::Target ? answered.Target.get() : answered.Source.get();
  const SpacePtr space = difference.Item.Kind == ItemKind::Space && difference.Item.HoldsVolume
                             ? OneSpace(machine, difference.Item.AnsweredId)
                             : nullptr;
  const Computer* before =
      difference.Item.Machine == Side::Target ? sent.Target.get() : sent.Source.get();
  const Text told = space && space->SpaceVolume && VolumeOfStrid(before, space->SpaceVolume->Strid)
                        ? Format(Msg::NewViewItemNotLeft, difference.Item.Name)
                        : Format(Msg::NewViewItemAdded, difference.Item.Name);
  return InPlaceOf(expected, answered, all, difference, told).value_or(told);
}

/// An item that the change implies (or the view sent held) and the answer does not hold: told
/// with what stands in its place, where something does.
Text RemovedRefusal(const View& sent, const View& expected, const View& answered,
                    const ViewDifference& implied, const ViewDifference& all,
                    const Difference& difference) {
  const bool added = std::ranges::any_of(implied.Items, [&](const Difference& each) {
    return each.What == Difference::Kind::Added && each.Item.Name == difference.Item.Name;
  });
  const Text told = Format(added ? Msg::NewViewItemImpliedMissing : Msg::NewViewItemRemoved,
                           difference.Item.Name);
  if (std::optional<Text> renumbered = DiskInItsPlace(sent, answered, difference, told))
    return *renumbered;
  if (std::optional<Text> behind = SpaceBehindRoom(expected, answered, difference, told))
    return *behind;
  if (std::optional<Text> twin = TwinInPlace(expected, answered, all, difference, told))
    return *twin;
  return InPlaceOf(expected, answered, all, difference, told).value_or(told);
}

}  // namespace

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
    case Difference::Kind::Added:
      return AddedRefusal(sent, expectedView, answered, all, difference);
    case Difference::Kind::Removed:
      return RemovedRefusal(sent, expectedView, answered, implied, all, difference);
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
    for (const SpacePtr& space : SpacesOf(machine)) {
      if (space->SpaceVolume && space->SpaceVolume->Strid == strid)
        found.push_back(space);
    }
    return found;
  };
  std::vector<SpacePtr> gone;
  for (const SpacePtr& space : SpacesOf(*before)) {
    if (space->SpaceVolume && volumes(*now, space->SpaceVolume->Strid).empty())
      gone.push_back(space);
  }
  if (gone.size() != 1)
    return std::nullopt;
  const Space& was = *gone.front();
  SpacePtr held;
  for (const SpacePtr& space : SpacesOf(*now)) {
    if (!space->SpaceVolume)
      continue;
    const std::vector<SpacePtr> sent = volumes(*before, space->SpaceVolume->Strid);
    const bool elsewhere = !sent.empty() && std::ranges::none_of(sent, [&](const SpacePtr& each) {
      return firstPiece(*each) == firstPiece(*space);
    });
    if (elsewhere && (!held || firstPiece(*space) == firstPiece(was)))
      held = space;
  }
  if (!held)
    return std::nullopt;
  return Format(Msg::NewViewStridTaken, SpaceName(*held, side), SpaceName(was, side),
                u"SpaceVolume.Strid", u"'" + held->SpaceVolume->Strid + u"'",
                u"'" + was.SpaceVolume->Strid + u"'");
}

}  // namespace DiskManagement::Detail
