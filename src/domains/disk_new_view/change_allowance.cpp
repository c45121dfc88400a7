/*
 * Turns each kind of change into an Allowance, then holds the view answered to it. The AllowanceOf
 * overloads gather IDs from the change and, where needed, from both views; their lambdas capture
 * these sets by value, so an Allowance does not depend on the views staying alive.
 * RequireOnlyAllowed passes each difference that CompareViews finds to Allows, then checks the
 * plan's added lines by their word and by the objects they name. The first thing that is not
 * covered throws, so a refusal tells of one item or line at a time.
 */
#include "domains/disk_new_view/change_allowance.h"

#include <algorithm>
#include <vector>

#include "base/common/format.h"
#include "domains/disk_new_view/error_codes.h"
#include "domains/disk_new_view/plan_lines.h"
#include "messages/disk_new_view.h"

namespace DiskManagement {
namespace {

using Common::Format;
using Ids = std::set<std::uint32_t>;

// One shared disk is enough: a space on disks 1 and 2 is among {2}. An item that lists no disks is
// among none.
bool Among(const std::vector<std::uint32_t>& disks, const Ids& ids) {
  return std::ranges::any_of(disks, [&](std::uint32_t disk) { return ids.contains(disk); });
}

/// The field of the item itself that the path leads into.
std::string_view TopField(const Difference& difference) {
  const std::string_view field = difference.Field;
  // Without a dot, `find` gives npos and the whole path is kept: "SubDisks.0.Start" becomes
  // "SubDisks", "Size" stays "Size". The result points into the difference's own string and must
  // not outlive it.
  return field.substr(0, field.find('.'));
}

bool OfTarget(const Difference& difference, ItemKind kind) {
  return difference.Item.Machine == Side::Target && difference.Item.Kind == kind;
}

/// A free space of those disks of the target, added, gone or changed.
bool IsFreeSpaceOn(const Difference& difference, const Ids& disks) {
  return OfTarget(difference, ItemKind::Space) && !difference.Item.HoldsVolume &&
         Among(difference.Item.Disks, disks);
}

/// The pieces of those disks of the target, which follow the spaces on them.
bool IsPieceOf(const Difference& difference, const Ids& disks) {
  // Other fields of the same disk do not pass here, so a changed Size is still refused.
  return OfTarget(difference, ItemKind::Disk) && Among(difference.Item.Disks, disks) &&
         TopField(difference) == "SubDisks";
}

/// A disk that a layout is laid onto keeps what names it and its size: the rest may change.
bool IsLaidOnto(const Difference& difference, const Ids& disks) {
  if (OfTarget(difference, ItemKind::Disk)) {
    const std::string_view field = TopField(difference);
    // A disk added or gone is refused as well, since only a change of a disk that both views hold
    // can pass.
    return Among(difference.Item.Disks, disks) && difference.What == Difference::Kind::Changed &&
           field != "ID" && field != "NtNumber" && field != "Strid" && field != "Size";
  }
  // Spaces and groups pass whatever happened to them, volumes that vanish included, because a
  // layout laid onto a disk replaces what it held.
  return (OfTarget(difference, ItemKind::Space) || OfTarget(difference, ItemKind::Group)) &&
         Among(difference.Item.Disks, disks);
}

/// The disks of the target that the spaces of those IDs lie on, in the view given.
Ids DisksOfSpaces(const Computer* machine, const Ids& spaces) {
  // IDs that no space carries add nothing, and spaces that share an ID all count. A space with
  // pieces on disks 1 and 3 adds both.
  Ids disks;
  if (!machine)
    return disks;
  for (const auto& group : machine->Groups) {
    if (!group)
      continue;
    for (const auto& space : group->Spaces) {
      if (!space || !spaces.contains(space->ID))
        continue;
      for (const auto& piece : space->SubDisks) {
        if (piece)
          disks.insert(piece->DiskID);
      }
    }
  }
  return disks;
}

/// The spaces that a change lays volumes into (`sent` of the view sent, `answered` of the view
/// answered), and the free spaces and pieces of their disks that they take from or leave.
Allowance LayingInto(const View& sent, const View& answered, const Ids& intoSent,
                     const Ids& intoAnswered) {
  // Each set of IDs is looked up only in the view it belongs to: the volume answered may carry
  // another number than the free space it was laid into.
  Ids disks = DisksOfSpaces(sent.Target.get(), intoSent);
  disks.merge(DisksOfSpaces(answered.Target.get(), intoAnswered));
  return {.Allows = [=](const Difference& difference) {
    const ViewItem& item = difference.Item;
    // An ID of 0 matches nothing, even if a set holds 0. The item is then judged by its number in
    // the other view, or by its disks below.
    const bool laid = OfTarget(difference, ItemKind::Space) &&
                      ((item.SentId && intoSent.contains(item.SentId)) ||
                       (item.AnsweredId && intoAnswered.contains(item.AnsweredId)));
    return laid || IsFreeSpaceOn(difference, disks) || IsPieceOf(difference, disks);
  }};
}

// The base for changes that leave both views alike. Allows still needs a callable, as calling an
// empty std::function throws; the empty PlanName makes RequirePlanOf refuse any added line.
Allowance Nothing() {
  return {.Allows = [](const Difference&) { return false; }};
}

// Gathers every ID that the contexts name into `objects`. `targets` and `results` may be null
// where the caller has no use for them.
void AddContexts(const std::vector<Checkpoint>& checkpoints, Ids& objects, Ids* targets,
                 Ids* results) {
  for (const Checkpoint& checkpoint : checkpoints) {
    for (const auto& context : checkpoint.Contexts) {
      if (!context)
        continue;
      for (const auto& id :
           {context->SourceSpaceId, context->TargetSpaceId, context->ResultPartitionId}) {
        if (id)
          objects.insert(*id);
      }
      if (targets && context->TargetSpaceId)
        targets->insert(*context->TargetSpaceId);
      if (results && context->ResultPartitionId)
        results->insert(*context->ResultPartitionId);
    }
  }
}

[[noreturn]] void Refuse(const std::u16string& asked, const std::u16string& answered) {
  throw Common::Error(Code::NewViewContradicted, Format(Msg::NewViewContradicted, asked, answered));
}

std::u16string Refusal(const Difference& difference) {
  switch (difference.What) {
    case Difference::Kind::Added:
      return Format(Msg::NewViewItemAdded, difference.Item.Name);
    case Difference::Kind::Removed:
      return Format(Msg::NewViewItemRemoved, difference.Item.Name);
    case Difference::Kind::Changed:
      break;
  }
  // A change without a field is told of the item as a whole. This message takes the value sent
  // before the one answered, the message below the other way round.
  if (difference.Field.empty())
    return Format(Msg::NewViewTwinsChanged, difference.Item.Name, difference.Sent,
                  difference.Answered);
  return Format(Msg::NewViewItemChanged, difference.Item.Name, difference.Field,
                difference.Answered, difference.Sent);
}

void RequirePlanOf(const ViewDifference& difference, const std::u16string& asked,
                   const Allowance& allowance) {
  if (!difference.PlanKept)
    Refuse(asked, Format(Msg::NewViewPlanRewritten));
  for (const std::string& line : difference.PlanAdded) {
    // The empty name is tested by itself, so that a line for which ChangeNamedBy finds no word
    // cannot match an allowance without one.
    if (allowance.PlanName.empty() || ChangeNamedBy(line) != allowance.PlanName)
      Refuse(asked, Format(Msg::NewViewPlanLineOther, line));
    // For the deletion of space 7, a line naming 7 passes, while one that also names 8 is refused,
    // telling the line and the 8.
    for (const std::uint32_t object : ObjectsNamedBy(line)) {
      if (!allowance.PlanObjects.contains(object))
        Refuse(asked, Format(Msg::NewViewPlanLineObject, line, object));
    }
  }
}

}  // namespace

Allowance AllowanceOf(const View&, const View&, const DiskCopy& change) {
  // The MBR alone changes the disk's own fields, not its spaces.
  const Ids onto{change.Target};
  // Both disks may be named in the plan, but `onto` holds the target alone, so the source disk's
  // own fields must stay as sent.
  return {.PlanName = "CopyDisk",
          .PlanObjects = {change.Source, change.Target},
          .Allows = [onto, mbr = change.MbrOnly](const Difference& difference) {
            return mbr ? OfTarget(difference, ItemKind::Disk) && IsLaidOnto(difference, onto)
                       : IsLaidOnto(difference, onto);
          }};
}

// The disks come from the view sent, as the answer should no longer hold the space. If no space
// sent has the ID, the set is empty and no free space or piece passes.
Allowance AllowanceOf(const View& sent, const View&, const SpaceDeletion& change) {
  // The space goes, and its room joins the free spaces beside it on its disks.
  const Ids disks = DisksOfSpaces(sent.Target.get(), {change.Space});
  return {.PlanName = "Delete",
          .PlanObjects = {change.Space},
          .Allows = [disks, space = change.Space](const Difference& difference) {
            const bool gone = OfTarget(difference, ItemKind::Space) &&
                              difference.What == Difference::Kind::Removed &&
                              difference.Item.SentId == space;
            return gone || IsFreeSpaceOn(difference, disks) || IsPieceOf(difference, disks);
          }};
}

Allowance AllowanceOf(const View& sent, const View& answered, const PartitionPlan& change) {
  const Context& context = change.Asked;
  // Without a target space nothing may differ and no line may be added.
  if (!context.TargetSpaceId)
    return Nothing();
  Ids results;
  if (change.Answered.ResultPartitionId)
    results.insert(*change.Answered.ResultPartitionId);
  // LayingInto fills only Allows; the plan's word and objects are set after it. With target 5,
  // source 9 and result 12, the lines may name 5, 9 and 12, but only 5 as sent and 12 as answered
  // may differ as spaces holding volumes.
  Allowance allowance = LayingInto(sent, answered, {*context.TargetSpaceId}, results);
  allowance.PlanName = "Apply";
  allowance.PlanObjects = results;
  allowance.PlanObjects.insert(*context.TargetSpaceId);
  if (context.SourceSpaceId)
    allowance.PlanObjects.insert(*context.SourceSpaceId);
  return allowance;
}

Allowance AllowanceOf(const View&, const View&, const DiskConversion& change) {
  // The disk's scheme, and so its group and the style of its spaces.
  const Ids disks{change.Disk};
  return {.PlanName = "ConvertDisk",
          .PlanObjects = {change.Disk},
          .Allows = [disks](const Difference& difference) {
            const std::string_view field = TopField(difference);
            const bool styled = OfTarget(difference, ItemKind::Space) &&
                                Among(difference.Item.Disks, disks) &&
                                (field == "PsType" || field == "IsPartOfComposite");
            // IsLaidOnto is kept from spaces here, since it would pass any change to them, even a
            // lost volume. Disks and groups still go through it.
            return styled || IsFreeSpaceOn(difference, disks) ||
                   (!OfTarget(difference, ItemKind::Space) && IsLaidOnto(difference, disks));
          }};
}

Allowance AllowanceOf(const View&, const View&, const SourceSetting&) {
  // The source, and what the view keeps of where it was read from.
  return {.PlanName = "SetSource", .Allows = [](const Difference& difference) {
            const std::string_view field = TopField(difference);
            // Tested before the machine, so the view's own fields are held to these four names
            // whichever side the item carries.
            if (difference.Item.Kind == ItemKind::View)
              return field == "SourceArchiveUri" || field == "Password" ||
                     field == "LoginCredentials" || field == "CryptoInformation";
            return difference.Item.Machine == Side::Source;
          }};
}

Allowance AllowanceOf(const View&, const View&, Setting change) {
  // Settings change nothing of either machine; the options may be kept in the view's own fields.
  Allowance allowance = Nothing();
  // PlanObjects stays empty, so a line that names any object is refused even under the right word.
  allowance.PlanName = change == Setting::Drivers ? "ApplyDrivers" : "SetSourceSelection";
  return allowance;
}

Allowance AllowanceOf(const View&, const View&, const RecoverySetting&) {
  Allowance allowance = Nothing();
  allowance.PlanName = "SetRestoreBackupOptions";
  allowance.Allows = [](const Difference& difference) {
    const std::string_view field = TopField(difference);
    return difference.Item.Kind == ItemKind::View &&
           (field == "VerifyBefore" || field == "VerifyAfter");
  };
  return allowance;
}

Allowance AllowanceOf(const View&, const View&, const DiskAutomapping& change) {
  Ids objects;
  Ids disks;
  // The target IDs are used as disk IDs here, since IsLaidOnto compares them with the disks of an
  // item. Results are only objects that the plan may name.
  AddContexts(change.Checkpoints, objects, &disks, nullptr);
  return {
      .PlanName = "AutomapDisks",
      .PlanObjects = objects,
      .Allows = [disks](const Difference& difference) { return IsLaidOnto(difference, disks); }};
}

Allowance AllowanceOf(const View& sent, const View& answered, const VolumeAutomapping& change) {
  Ids objects;
  Ids targets;
  Ids results;
  AddContexts(change.Volumes, objects, &targets, &results);
  AddContexts(change.Mbrs, objects, &targets, &results);
  // Targets are matched by their IDs in the view sent, results by theirs in the view answered.
  // `objects` serves the plan alone and can be moved below.
  Allowance allowance = LayingInto(sent, answered, targets, results);
  allowance.PlanName = "AutomapVolumes";
  allowance.PlanObjects = std::move(objects);
  return allowance;
}

// Items are checked before the plan, so where both are wrong the refusal names the item.
void RequireOnlyAllowed(const View& sent, const View& answered, const std::u16string& asked,
                        const Allowance& allowance) {
  const ViewDifference difference = CompareViews(sent, answered);
  for (const Difference& each : difference.Items) {
    if (!allowance.Allows(each))
      Refuse(asked, Refusal(each));
  }
  RequirePlanOf(difference, asked, allowance);
}

}  // namespace DiskManagement
