#include "domains/disk_new_view/view_difference.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>
#include <type_traits>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "data/por/dump.h"
#include "data/schema/unit_conversion.h"
#include "domains/disk_new_view/field_difference.h"
#include "domains/disk_new_view/record_sameness.h"
#include "domains/disk_new_view/service_choices.h"
#include "domains/disk_new_view/space_names.h"
#include "messages/disk_new_view.h"

namespace DiskManagement {
namespace {

using Common::Format;
using Por::Unit;
using Emit = std::function<void(Difference)>;

/// What an answered space's or group's number stands for in the view sent.
struct Numbering {
  /// Whether the answer may number groups and spaces anew, as the service's choices leave it;
  /// else each number is compared as it is.
  bool Anew = Detail::Leaves(Detail::EveryChangeChoices, Detail::Chosen::ID);
  std::map<std::uint32_t, std::uint32_t> SentOf;
  /// Numbers that two answered items carry, or that stand for two items sent.
  std::set<std::uint32_t> Ambiguous;
  /// The numbers of the items of each view.
  std::set<std::uint32_t> OfSent;
  std::set<std::uint32_t> OfAnswered;

  void Match(std::uint32_t answered, std::uint32_t sent) {
    const auto [at, added] = SentOf.emplace(answered, sent);
    if (!added && at->second != sent)
      Ambiguous.insert(answered);
  }

  /// The number of the item sent; a text where there is none, so that no number equals it.
  Unit Translate(const Unit& answered) const {
    const std::uint32_t* id = answered.AsIf<std::uint32_t>();
    if (!id || *id == 0 || !Anew)
      return answered;
    const auto found = SentOf.find(*id);
    if (found != SentOf.end() && !Ambiguous.contains(*id))
      return found->second;
    // A number that names nothing in either view is compared as it is.
    if (!OfAnswered.contains(*id) && !OfSent.contains(*id))
      return answered;
    // Marked as a number told, so that a refusal shows it as such rather than as a text.
    return std::u16string(1, TellsNumber) + Format(Msg::NewViewIdUnmatched, *id);
  }
};

/// How an item's numbers of spaces and groups are compared: as the view sent has them, through
/// the matching, or not at all, as of twins.
enum class Numbers { AsSent, Matched, Dropped };

/// The fields of an item that name a space or a group, which the view answered may renumber.
void Renumber(Unit& item, std::initializer_list<Por::Name> fields, Numbers how,
              const Numbering& numbering) {
  for (const Por::Name field : fields) {
    Unit* value = item.IsComposite() ? item.FindProperty(field) : nullptr;
    if (!value || how == Numbers::AsSent)
      continue;
    if (how == Numbers::Matched)
      *value = numbering.Translate(*value);
    else
      item.DeleteProperty(field);
  }
}

void RenumberEach(Unit& item, Por::Name list, std::initializer_list<Por::Name> fields, Numbers how,
                  const Numbering& numbering) {
  Unit* elements = item.IsComposite() ? item.FindProperty(list) : nullptr;
  if (!elements || !elements->IsArray())
    return;
  for (Unit& element : elements->As<Por::Array>())
    Renumber(element, fields, how, numbering);
}

void Drop(Unit& item, std::initializer_list<Por::Name> fields) {
  for (const Por::Name field : fields)
    item.DeleteProperty(field);
}

/// The number answered, as the number sent that it stands for; none where it stands for none.
std::optional<std::uint32_t> AsSent(std::uint32_t answered, const Numbering& numbering) {
  const Unit translated = numbering.Translate(Unit(answered));
  const std::uint32_t* number = translated.AsIf<std::uint32_t>();
  return number ? std::optional(*number) : std::nullopt;
}

bool SameAsSent(const Disk& sent, const Disk& answered, const Numbering& numbering) {
  const std::optional<std::uint32_t> group = AsSent(answered.GroupID, numbering);
  if (!group || !SamePieces(sent.SubDisks, answered.SubDisks))
    return false;
  Disk one = sent;
  Disk other = answered;
  one.SubDisks.clear();
  other.SubDisks.clear();
  other.GroupID = *group;
  return one == other;
}

bool SameAsSent(const Space& sent, const Space& answered, const Numbering& numbering) {
  const std::optional<std::uint32_t> id = AsSent(answered.ID, numbering);
  const std::optional<std::uint32_t> group = AsSent(answered.GroupID, numbering);
  if (!id || !group || !SamePieces(sent.SubDisks, answered.SubDisks) ||
      !SameVolume(sent.SpaceVolume, answered.SpaceVolume))
    return false;
  Space one = sent;
  Space other = answered;
  one.SubDisks.clear();
  other.SubDisks.clear();
  one.SpaceVolume = other.SpaceVolume = nullptr;
  other.ID = *id;
  other.GroupID = *group;
  return one == other;
}

/// A group's own fields and its copies of its disks; its spaces are items of their own.
bool SameAsSent(const DiskGroup& sent, const DiskGroup& answered, const Numbering& numbering) {
  const std::optional<std::uint32_t> id = AsSent(answered.ID, numbering);
  if (!id || sent.Disks.size() != answered.Disks.size())
    return false;
  for (std::size_t i = 0; i < sent.Disks.size(); ++i) {
    const auto& one = sent.Disks[i];
    const auto& other = answered.Disks[i];
    if (one && other ? !SameAsSent(*one, *other, numbering) : one || other)
      return false;
  }
  DiskGroup one = sent;
  DiskGroup other = answered;
  one.Spaces.clear();
  other.Spaces.clear();
  one.Disks.clear();
  other.Disks.clear();
  other.ID = *id;
  return one == other;
}

/// A machine's own fields and its operating systems, whose spaces are compared through the
/// matching; its groups and disks are items of their own.
bool SameOwnAsSent(const Computer& sent, const Computer& answered, const Numbering& numbering) {
  if (sent.OperatingSystems.size() != answered.OperatingSystems.size())
    return false;
  for (std::size_t i = 0; i < sent.OperatingSystems.size(); ++i) {
    const auto& one = sent.OperatingSystems[i];
    const auto& other = answered.OperatingSystems[i];
    if (!one || !other) {
      if (one || other)
        return false;
      continue;
    }
    OperatingSystem system = *other;
    for (std::optional<std::uint32_t>* space : {&system.SpaceID, &system.BootSpaceID}) {
      if (!*space)
        continue;
      const std::optional<std::uint32_t> number = AsSent(**space, numbering);
      if (!number)
        return false;
      *space = number;
    }
    if (!(*one == system))
      return false;
  }
  Computer a = sent;
  Computer b = answered;
  a.Groups.clear();
  b.Groups.clear();
  a.Disks.clear();
  b.Disks.clear();
  a.OperatingSystems.clear();
  b.OperatingSystems.clear();
  return a == b;
}

/// The view's own fields, without its machines and its plan.
bool SameOwn(const View& sent, const View& answered) {
  View a = sent;
  View b = answered;
  a.Target = b.Target = a.Source = b.Source = nullptr;
  a.Script.clear();
  b.Script.clear();
  return a == b;
}

// Each item as its fields, without the items that are matched on their own.

/// Where a space is listed: the group that lists it, and its place among the spaces of that group
/// that both views hold, one each, in that group.
struct Listing {
  std::uint32_t Group = 0;
  std::optional<std::uint32_t> Place;
};

Unit FieldsOf(const Disk& disk, Numbers how, const Numbering& numbering) {
  Unit unit = Por::Serialization::SerializeToUnit(disk);
  Renumber(unit, {"GroupID"}, how, numbering);
  return unit;
}

Unit FieldsOf(const DiskGroup& group, Numbers how, const Numbering& numbering) {
  DiskGroup own = group;
  own.Spaces.clear();
  Unit unit = Por::Serialization::SerializeToUnit(own);
  Drop(unit, {"Spaces"});
  Renumber(unit, {"ID"}, how, numbering);
  RenumberEach(unit, "Disks", {"GroupID"}, how, numbering);
  return unit;
}

Unit FieldsOf(const Space& space, Numbers how, const Numbering& numbering) {
  Unit unit = Por::Serialization::SerializeToUnit(space);
  Renumber(unit, {"ID", "GroupID"}, how, numbering);
  return unit;
}

/// Where the space is listed, compared after what it holds.
Unit ListingFields(const Listing* listing, Numbers how, const Numbering& numbering) {
  Unit unit = Por::Composite{};
  if (!listing)
    return unit;
  unit.As<Por::Composite>().Set("ListedInGroup", listing->Group);
  if (listing->Place)
    unit.As<Por::Composite>().Set("PlaceInGroup", *listing->Place);
  Renumber(unit, {"ListedInGroup"}, how, numbering);
  return unit;
}

/// The fields of the machine or the view, without the items that are compared on their own.
Unit OwnFields(const Computer& machine) {
  Computer own = machine;
  own.Groups.clear();
  own.Disks.clear();
  Unit unit = Por::Serialization::SerializeToUnit(own);
  Drop(unit, {"Groups", "Disks"});
  return unit;
}

Unit OwnFields(const View& view) {
  View own = view;
  own.Target = nullptr;
  own.Source = nullptr;
  own.Script.clear();
  Unit unit = Por::Serialization::SerializeToUnit(own);
  Drop(unit, {"Target", "Source", "Script"});
  return unit;
}

/// Each field in which the item differs, as a difference of it.
void CompareItem(const ViewItem& item, const Unit& sent, const Unit& answered, const Emit& emit) {
  CompareFields(sent, answered, [&](std::string field, std::u16string before, std::u16string now) {
    emit({.What = Difference::Kind::Changed,
          .Item = item,
          .Field = std::move(field),
          .Sent = std::move(before),
          .Answered = std::move(now)});
  });
}

std::u16string DiskList(const std::vector<std::uint32_t>& disks) {
  std::u16string text;
  for (const std::uint32_t disk : disks)
    text += (text.empty() ? u"" : u", ") + Format(u"{0}", disk);
  return text;
}

std::vector<std::uint32_t> DisksUnder(const std::vector<std::shared_ptr<SubDisk>>& pieces) {
  std::vector<std::uint32_t> disks;
  for (const auto& piece : pieces) {
    if (piece && std::ranges::find(disks, piece->DiskID) == disks.end())
      disks.push_back(piece->DiskID);
  }
  return disks;
}

/// An item of a machine, by the name that matches it across a change.
template <typename Item>
struct Named {
  std::string Key;
  const Item* Found;
};

std::string KeyOf(const Disk& disk) {
  return std::to_string(disk.ID);
}

std::string KeyOf(const DiskGroup& group) {
  std::vector<std::uint32_t> disks;
  disks.reserve(group.Disks.size());
  for (const auto& disk : group.Disks)
    disks.push_back(disk ? disk->ID : 0);
  std::ranges::sort(disks);
  std::string key;
  for (const std::uint32_t disk : disks)
    key += std::to_string(disk) + ",";
  return key;
}

std::string KeyOf(const Space& space) {
  return SpaceKey(space);
}

class Comparison {
public:
  Comparison(Side side, Emit emit, const std::u16string* only)
    : Machine(side), Out(std::move(emit)), Only(only) {}

  void Run(const Computer* sent, const Computer* answered) {
    if (!sent || !answered) {
      if (sent || answered)
        Out({.What = sent ? Difference::Kind::Removed : Difference::Kind::Added,
             .Item = {.Kind = ItemKind::Machine, .Machine = Machine, .Name = MachineName()}});
      return;
    }
    const auto sentDisks = Collect(sent->Disks);
    const auto answeredDisks = Collect(answered->Disks);
    const auto sentGroups = Collect(sent->Groups);
    const auto answeredGroups = Collect(answered->Groups);
    const auto sentSpaces = Spaces(*sent);
    const auto answeredSpaces = Spaces(*answered);
    MatchNumbers(sentGroups, answeredGroups);
    MatchNumbers(sentSpaces, answeredSpaces);
    ListSpaces(*sent, *answered, sentSpaces, answeredSpaces);

    if (Wanted(MachineName()) && !SameOwnAsSent(*sent, *answered, Matching)) {
      Unit before = OwnFields(*sent);
      Unit now = OwnFields(*answered);
      RenumberEach(now, "OperatingSystems", {"SpaceID", "BootSpaceID"}, Numbers::Matched, Matching);
      Compare({.Kind = ItemKind::Machine, .Machine = Machine, .Name = MachineName()}, &before,
              &now);
    }
    Pair(sentDisks, answeredDisks);
    Pair(sentGroups, answeredGroups);
    Pair(sentSpaces, answeredSpaces);
    for (const auto& [item, before, now] : Pieces)
      Compare(item, &before, &now);
  }

private:
  template <typename Item>
  static std::vector<Named<Item>> Collect(const std::vector<std::shared_ptr<Item>>& items) {
    std::vector<Named<Item>> named;
    for (const auto& item : items) {
      if (item)
        named.push_back({KeyOf(*item), item.get()});
    }
    return named;
  }

  static std::vector<Named<Space>> Spaces(const Computer& machine) {
    std::vector<Named<Space>> spaces;
    for (const auto& group : machine.Groups) {
      if (group) {
        for (auto& each : Collect(group->Spaces))
          spaces.push_back(each);
      }
    }
    return spaces;
  }

  template <typename Item>
  static std::map<std::string, std::vector<const Item*>> ByKey(
      const std::vector<Named<Item>>& items) {
    std::map<std::string, std::vector<const Item*>> found;
    for (const Named<Item>& each : items)
      found[each.Key].push_back(each.Found);
    return found;
  }

  template <typename Item>
  void MatchNumbers(const std::vector<Named<Item>>& sent, const std::vector<Named<Item>>& now) {
    for (const Named<Item>& each : sent)
      Matching.OfSent.insert(each.Found->ID);
    for (const Named<Item>& each : now)
      Matching.OfAnswered.insert(each.Found->ID);
    if (!Matching.Anew)
      return;
    const auto before = ByKey(sent);
    for (const auto& [key, answered] : ByKey(now)) {
      const auto found = before.find(key);
      if (answered.size() == 1 && found != before.end() && found->second.size() == 1)
        Matching.Match(answered.front()->ID, found->second.front()->ID);
    }
  }

  template <typename Item>
  void Pair(const std::vector<Named<Item>>& sent, const std::vector<Named<Item>>& now) {
    const auto before = ByKey(sent);
    const auto after = ByKey(now);
    std::vector<std::string> keys;
    keys.reserve(sent.size() + now.size());
    for (const Named<Item>& each : sent)
      keys.push_back(each.Key);
    for (const Named<Item>& each : now)
      keys.push_back(each.Key);
    std::set<std::string> done;
    static const std::vector<const Item*> None;
    for (const std::string& key : keys) {
      if (!done.insert(key).second)
        continue;
      const auto was = before.find(key);
      const auto is = after.find(key);
      const auto& olds = was == before.end() ? None : was->second;
      const auto& news = is == after.end() ? None : is->second;
      if (olds.size() == 1 && news.size() == 1) {
        const ViewItem item = Describe(olds.front(), news.front());
        if (!Wanted(item.Name))
          continue;
        Unit was = ListingFields(ListingOf(olds.front()), Numbers::AsSent, Matching);
        Unit is = ListingFields(ListingOf(news.front()), Numbers::Matched, Matching);
        if (SameAsSent(*olds.front(), *news.front(), Matching)) {
          Compare(item, &was, &is);
          continue;
        }
        Unit one = FieldsOf(*olds.front(), Numbers::AsSent, Matching);
        Unit other = FieldsOf(*news.front(), Numbers::Matched, Matching);
        if constexpr (std::is_same_v<Item, Disk>) {
          // A disk's pieces are those of its spaces: they are told after the spaces.
          Pieces.push_back({item, Taken(one, "SubDisks"), Taken(other, "SubDisks")});
        }
        Compare(item, &one, &other);
        Compare(item, &was, &is);
      } else if (news.empty()) {
        for (const Item* item : olds)
          Out({.What = Difference::Kind::Removed, .Item = Describe(item, nullptr)});
      } else if (olds.empty()) {
        for (const Item* item : news)
          Out({.What = Difference::Kind::Added, .Item = Describe(nullptr, item)});
      } else {
        CompareTwins(olds, news);
      }
    }
  }

  /// Which group lists each space that both views hold once, and its place there. A space listed
  /// in the group matched with the one that listed it keeps its place among the spaces that stay
  /// with it: those that the change adds, or takes away, move the others in the list without
  /// changing their order.
  void ListSpaces(const Computer& sent, const Computer& answered,
                  const std::vector<Named<Space>>& sentSpaces,
                  const std::vector<Named<Space>>& answeredSpaces) {
    std::map<std::string, std::uint32_t> sentGroup;
    std::map<std::string, std::uint32_t> answeredGroup;
    const auto groups = [](const Computer& machine, std::map<std::string, std::uint32_t>& of,
                           std::map<const Space*, Listing>& listed) {
      for (const auto& group : machine.Groups) {
        for (const auto& space : group ? group->Spaces : std::vector<std::shared_ptr<Space>>()) {
          if (space) {
            of[KeyOf(*space)] = group->ID;
            listed[space.get()] = {.Group = group->ID};
          }
        }
      }
    };
    groups(sent, sentGroup, Listed);
    groups(answered, answeredGroup, Listed);
    const auto before = ByKey(sentSpaces);
    const auto after = ByKey(answeredSpaces);
    std::set<std::string> staying;
    for (const auto& [key, spaces] : after) {
      const auto found = before.find(key);
      if (spaces.size() != 1 || found == before.end() || found->second.size() != 1)
        continue;
      const Unit group = Matching.Translate(Unit(answeredGroup[key]));
      const std::uint32_t* same = group.AsIf<std::uint32_t>();
      if (same && *same == sentGroup[key])
        staying.insert(key);
    }
    const auto place = [&](const Computer& machine) {
      for (const auto& group : machine.Groups) {
        std::uint32_t next = 0;
        for (const auto& space : group ? group->Spaces : std::vector<std::shared_ptr<Space>>()) {
          if (space && staying.contains(KeyOf(*space)))
            Listed[space.get()].Place = next++;
        }
      }
    };
    place(sent);
    place(answered);
  }

  /// The field, taken out of the item, as an item of that field alone.
  static Unit Taken(Unit& item, Por::Name field) {
    Unit alone = Por::Composite{};
    if (const Unit* value = item.IsComposite() ? item.FindProperty(field) : nullptr)
      alone.As<Por::Composite>().Set(field, *value);
    Drop(item, {field});
    return alone;
  }

  const Listing* ListingOf(const Space* space) const {
    const auto found = Listed.find(space);
    return found == Listed.end() ? nullptr : &found->second;
  }
  static const Listing* ListingOf(const Disk*) { return nullptr; }
  static const Listing* ListingOf(const DiskGroup*) { return nullptr; }

  /// Twins are held to being the same twins, whatever their numbers.
  template <typename Item>
  void CompareTwins(const std::vector<const Item*>& olds, const std::vector<const Item*>& news) {
    const auto fields = [this](const std::vector<const Item*>& items) {
      std::vector<std::string> all;
      for (const Item* item : items) {
        std::ostringstream text;
        text << FieldsOf(*item, Numbers::Dropped, Matching);
        all.push_back(text.str());
      }
      std::ranges::sort(all);
      return all;
    };
    ViewItem item = Describe(olds.front(), news.front());
    item.Name = Format(Msg::NewViewItemTwins, item.Name);
    if (!Wanted(item.Name) || fields(olds) == fields(news))
      return;
    Out({.What = Difference::Kind::Changed,
         .Item = std::move(item),
         .Sent = Format(u"{0}", olds.size()),
         .Answered = Format(u"{0}", news.size())});
  }

  void Compare(const ViewItem& item, const Unit* sent, const Unit* answered) {
    CompareItem(item, *sent, *answered, [&](Difference each) {
      each.Sent = InAnswer(item, each.Field, std::move(each.Sent));
      each.Answered = InAnswer(item, each.Field, std::move(each.Answered));
      Out(std::move(each));
    });
  }

  /// A number of a space or group that the view answered may renumber, as the answer numbers the
  /// item that it stands for, beside the number sent: "206 (the view sent's 106)". An answered
  /// number is compared as the number sent that it stands for, and so told again as answered.
  std::u16string InAnswer(const ViewItem& item, const std::string& field,
                          std::u16string sent) const {
    const std::size_t dot = field.rfind('.');
    const std::string last = dot == field.npos ? field : field.substr(dot + 1);
    static const std::set<std::string> renumbered = {"ID", "GroupID", "ListedInGroup", "SpaceID",
                                                     "BootSpaceID"};
    // A disk keeps its number; an item's own number is told as it is on each side.
    const bool kept = last == "ID" &&
                      (item.Kind == ItemKind::Disk || field.starts_with("Disks.") || field == "ID");
    if (!renumbered.contains(last) || kept)
      return sent;
    std::optional<std::uint32_t> alias;
    for (const auto& [answered, of] : Matching.SentOf) {
      if (Format(u"{0}", of) != sent || Matching.Ambiguous.contains(answered))
        continue;
      if (alias)
        return sent;
      alias = answered;
    }
    return alias && Format(u"{0}", *alias) != sent ? Format(Msg::NewViewIdAsSent, *alias, sent)
                                                   : sent;
  }

  std::u16string MachineName() const {
    return Format(Machine == Side::Target ? Msg::NewViewItemMachine : Msg::NewViewItemSource);
  }

  std::u16string OfMachine(const std::u16string& name) const {
    return Machine == Side::Target ? name : Format(Msg::NewViewItemOfSource, name);
  }

  ViewItem Describe(const Disk* sent, const Disk* answered) const {
    const Disk& disk = sent ? *sent : *answered;
    return {.Kind = ItemKind::Disk,
            .Machine = Machine,
            .Disks = {disk.ID},
            .Name = OfMachine(Format(Msg::NewViewItemDisk, disk.NtNumber, disk.ID))};
  }

  ViewItem Describe(const DiskGroup* sent, const DiskGroup* answered) const {
    const DiskGroup& group = sent ? *sent : *answered;
    std::vector<std::uint32_t> disks;
    disks.reserve(group.Disks.size());
    for (const auto& disk : group.Disks)
      disks.push_back(disk ? disk->ID : 0);
    return {.Kind = ItemKind::Group,
            .Machine = Machine,
            .Disks = disks,
            .SentId = sent ? sent->ID : 0,
            .AnsweredId = answered ? answered->ID : 0,
            .Name = OfMachine(Format(Msg::NewViewItemGroup, group.ID, DiskList(disks)))};
  }

  ViewItem Describe(const Space* sent, const Space* answered) const {
    const Space& space = sent ? *sent : *answered;
    return {.Kind = ItemKind::Space,
            .Machine = Machine,
            .Disks = DisksUnder(space.SubDisks),
            .SentId = sent ? sent->ID : 0,
            .AnsweredId = answered ? answered->ID : 0,
            .HoldsVolume = space.SpaceVolume != nullptr,
            .Name = SpaceName(space, Machine)};
  }

  /// Whether the item is compared: every item, or the one asked for.
  bool Wanted(const std::u16string& name) const { return !Only || name == *Only; }

  Side Machine;
  Emit Out;
  const std::u16string* Only;
  Numbering Matching;
  std::map<const Space*, Listing> Listed;
  std::vector<std::tuple<ViewItem, Unit, Unit>> Pieces;
};

void ComparePlans(const std::string& sent, const std::string& answered, ViewDifference& out) {
  out.PlanKept = answered.starts_with(sent);
  if (!out.PlanKept)
    return;
  std::string_view rest = std::string_view(answered).substr(sent.size());
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    if (!line.empty())
      out.PlanAdded.emplace_back(line);
    rest = end == rest.npos ? std::string_view() : rest.substr(end + 1);
  }
}

}  // namespace

static ViewDifference Compared(const View& sent, const View& answered, const std::u16string* only) {
  ViewDifference difference;
  const Emit emit = [&](Difference each) {
    if (!only || each.Item.Name == *only)
      difference.Items.push_back(std::move(each));
  };
  const std::u16string view = Format(Msg::NewViewItemView);
  if ((!only || *only == view) && !SameOwn(sent, answered)) {
    Unit before = OwnFields(sent);
    Unit now = OwnFields(answered);
    CompareItem({.Kind = ItemKind::View, .Name = view}, before, now, emit);
  }
  Comparison(Side::Target, emit, only).Run(sent.Target.get(), answered.Target.get());
  Comparison(Side::Source, emit, only).Run(sent.Source.get(), answered.Source.get());
  ComparePlans(sent.Script, answered.Script, difference);
  return difference;
}

ViewDifference CompareViews(const View& sent, const View& answered) {
  return Compared(sent, answered, nullptr);
}

ViewDifference CompareItemOfViews(const View& sent, const View& answered,
                                  const std::u16string& item) {
  return Compared(sent, answered, &item);
}

}  // namespace DiskManagement
