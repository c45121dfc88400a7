#include "domains/disk_new_view/new_view_hold.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "base/common/format.h"
#include "domains/disk_new_view/error_codes.h"
#include "messages/disk_new_view.h"

namespace DiskManagement {
namespace {

using ViewPtr = std::shared_ptr<View>;

/// The answer was not what was asked: `asked` tells the change, `answered` what the view holds.
[[noreturn]] void Refuse(const std::u16string& asked, const std::u16string& answered) {
  throw Common::Error(Code::NewViewContradicted, Format(Msg::NewViewContradicted, asked, answered));
}

std::vector<const Disk*> DisksOfId(const Computer& machine, std::uint32_t id) {
  std::vector<const Disk*> found;
  for (const auto& disk : machine.Disks) {
    if (disk && disk->ID == id)
      found.push_back(disk.get());
  }
  return found;
}

const Disk* FindDisk(const Computer& machine, std::uint32_t id) {
  const std::vector<const Disk*> found = DisksOfId(machine, id);
  return found.empty() ? nullptr : found.front();
}

/// Calls `visit` with each space of the machine.
template <typename Visit>
void ForEachSpace(const Computer& machine, Visit&& visit) {
  for (const auto& group : machine.Groups) {
    if (!group)
      continue;
    for (const auto& space : group->Spaces) {
      if (space)
        visit(*space);
    }
  }
}

bool LiesOn(const Space& space, std::uint32_t diskId) {
  return std::ranges::any_of(space.SubDisks, [&](const std::shared_ptr<SubDisk>& piece) {
    return piece && piece->DiskID == diskId;
  });
}

/// The spaces that hold a volume on the disk, in the order of the groups.
std::vector<const Space*> VolumesOn(const Computer& machine, std::uint32_t diskId) {
  std::vector<const Space*> found;
  ForEachSpace(machine, [&](const Space& space) {
    if (space.SpaceVolume && LiesOn(space, diskId))
      found.push_back(&space);
  });
  return found;
}

std::vector<const Space*> SpacesOfId(const Computer& machine, std::uint32_t id) {
  std::vector<const Space*> found;
  ForEachSpace(machine, [&](const Space& space) {
    if (space.ID == id)
      found.push_back(&space);
  });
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
  if (!group)
    Refuse(asked, Format(Msg::NewViewGroupMissing, disk.NtNumber, disk.ID, disk.GroupID));
  std::u16string listed;
  for (const auto& member : group->Disks) {
    if (!member)
      continue;
    if (member->ID == disk.ID)
      return;
    listed += (listed.empty() ? u"" : u", ") + Format(Msg::NewViewDiskId, member->ID);
  }
  Refuse(asked, Format(Msg::NewViewGroupElsewhere, disk.NtNumber, disk.ID, disk.GroupID,
                       listed.empty() ? Format(Msg::NewViewNoDisk) : listed));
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
const Computer& RequireDisksKept(const ViewPtr& sent, const ViewPtr& answered,
                                 const std::u16string& asked) {
  if (!answered || !answered->Target)
    Refuse(asked, Format(Msg::NewViewNoMachine));
  const Computer& now = *answered->Target;
  const Computer* before = sent ? sent->Target.get() : nullptr;
  if (!before)
    return now;
  for (const auto& planned : before->Disks) {
    if (!planned)
      continue;
    const std::vector<const Disk*> found = DisksOfId(now, planned->ID);
    if (found.empty())
      Refuse(asked, Format(Msg::NewViewDiskMissing, planned->NtNumber, planned->ID, planned->Strid,
                           planned->Size));
    const std::vector<const Disk*> kept = DisksOfId(*before, planned->ID);
    if (found.size() != kept.size())
      Refuse(asked, Format(Msg::NewViewDiskTwice, planned->ID, found.size()));
    if (kept.size() > 1) {
      if (ShapesOf(found) != ShapesOf(kept))
        Refuse(asked, Format(Msg::NewViewDiskTwice, planned->ID, found.size()));
      continue;
    }
    const Disk& disk = *found.front();
    if (Shape(*planned) != Shape(disk))
      Refuse(asked, Format(Msg::NewViewDiskChanged, planned->NtNumber, planned->ID, planned->Strid,
                           planned->Size, disk.NtNumber, disk.Strid, disk.Size));
  }
  for (const auto& disk : now.Disks) {
    if (disk && !FindDisk(*before, disk->ID))
      Refuse(asked,
             Format(Msg::NewViewDiskAdded, disk->NtNumber, disk->ID, disk->Strid, disk->Size));
  }
  RequireGroupsKept(before, &now, asked);
  RequireGroupsKept(sent->Source.get(), answered->Source.get(), asked);
  return now;
}

/// A change that plans something adds it to the view's plan.
void RequirePlanned(const ViewPtr& sent, const View& answered, const std::u16string& asked) {
  if (sent && sent->Script == answered.Script)
    Refuse(asked, Format(Msg::NewViewNothingPlanned));
}

/// The volume of the strid is in the view once, of the size asked where one was.
void RequireRevised(const Computer& now, const std::u16string& strid,
                    const std::optional<std::uint64_t>& size, const std::u16string& asked) {
  std::vector<const Space*> found;
  ForEachSpace(now, [&](const Space& space) {
    if (space.SpaceVolume && space.SpaceVolume->Strid == strid)
      found.push_back(&space);
  });
  if (found.size() != 1)
    Refuse(asked, Format(Msg::NewViewVolumeNotOnce, strid, found.size()));
  if (size && found.front()->Size != *size)
    Refuse(asked, Format(Msg::NewViewVolumeSize, strid, found.front()->Size, *size));
}

std::u16string CopyAsked(const Computer& target, const Computer& source, const DiskCopy& change) {
  const Disk* from = FindDisk(source, change.Source);
  const Disk* onto = FindDisk(target, change.Target);
  return Format(change.MbrOnly ? Msg::NewViewCopyMbrAsked : Msg::NewViewCopyAsked,
                from ? from->NtNumber : 0, change.Source, onto ? onto->NtNumber : 0, change.Target);
}

}  // namespace
}  // namespace DiskManagement

namespace Binding {

using namespace DiskManagement;

std::u16string ViewHold<View>::Done(const ViewPtr& sent, const ViewPtr& answered,
                                    const DiskCopy& change) {
  static const Computer None;
  const Computer& target = sent && sent->Target ? *sent->Target : None;
  const Computer& source = sent && sent->Source ? *sent->Source : target;
  const std::u16string asked = CopyAsked(target, source, change);
  const Disk* from = FindDisk(source, change.Source);
  if (!from)
    Refuse(asked, Format(Msg::NewViewCopyUnknownDisk, change.Source));
  if (!FindDisk(target, change.Target))
    Refuse(asked, Format(Msg::NewViewCopyUnknownDisk, change.Target));
  const Computer& now = RequireDisksKept(sent, answered, asked);
  RequirePlanned(sent, *answered, asked);
  if (change.MbrOnly)
    return asked;
  const Disk& onto = *FindDisk(now, change.Target);
  // The copy takes the target's layout from its group, and a source of the same machine too.
  RequireInItsGroup(now, onto, asked);
  if (const Disk* copiedFrom = &source == &target ? FindDisk(now, change.Source) : nullptr)
    RequireInItsGroup(now, *copiedFrom, asked);
  const std::size_t copied = VolumesOn(source, from->ID).size();
  const std::vector<const Space*> laid = VolumesOn(now, onto.ID);
  if (laid.size() != copied)
    Refuse(asked, Format(Msg::NewViewCopyLayout, laid.size(), onto.NtNumber, onto.ID,
                         from->NtNumber, from->ID, copied));
  std::uint64_t used = 0;
  for (const Space* space : laid)
    used += space->Size;
  if (used > onto.Size)
    Refuse(asked, Format(Msg::NewViewCopyOverflow, used, onto.NtNumber, onto.ID, onto.Size));
  // A target that held as many volumes already shows the copy only where they changed, or where
  // they were laid as the source's before.
  const auto sizes = [](const std::vector<const Space*>& spaces) {
    std::vector<std::uint64_t> each;
    each.reserve(spaces.size());
    for (const Space* space : spaces)
      each.push_back(space->Size);
    return each;
  };
  const std::vector<std::uint64_t> before = sizes(VolumesOn(target, onto.ID));
  if (sizes(laid) == before && before != sizes(VolumesOn(source, from->ID)))
    Refuse(asked,
           Format(Msg::NewViewCopyNotLaid, onto.NtNumber, onto.ID, from->NtNumber, from->ID));
  return asked;
}

std::u16string ViewHold<View>::Done(const ViewPtr& sent, const ViewPtr& answered,
                                    const SpaceDeletion& change) {
  const std::vector<const Space*> spaces =
      sent && sent->Target ? SpacesOfId(*sent->Target, change.Space) : std::vector<const Space*>();
  const std::u16string strid =
      spaces.size() == 1 && spaces.front()->SpaceVolume ? spaces.front()->SpaceVolume->Strid : u"";
  const std::u16string asked = strid.empty()
                                   ? Format(Msg::NewViewDeleteAsked, change.Space)
                                   : Format(Msg::NewViewDeleteVolumeAsked, change.Space, strid);
  const Computer& now = RequireDisksKept(sent, answered, asked);
  RequirePlanned(sent, *answered, asked);
  if (strid.empty())
    return asked;
  ForEachSpace(now, [&](const Space& space) {
    if (space.SpaceVolume && space.SpaceVolume->Strid == strid)
      Refuse(asked, Format(Msg::NewViewVolumeKept, strid));
  });
  return asked;
}

std::u16string ViewHold<View>::Done(const ViewPtr& sent, const ViewPtr& answered,
                                    const PartitionPlan& change) {
  const Context& context = change.Asked;
  if (!context.TargetSpaceId) {
    const std::u16string asked = Format(Msg::NewViewContextAsked);
    RequireDisksKept(sent, answered, asked);
    return asked;
  }
  const std::uint32_t into = *context.TargetSpaceId;
  const std::u16string asked = context.Size
                                   ? Format(Msg::NewViewPartitionSizeAsked, into, *context.Size)
                                   : Format(Msg::NewViewPartitionAsked, into);
  const Computer& now = RequireDisksKept(sent, answered, asked);
  // A volume put into the space, from the source or new, is planned. A context that only revises
  // the volume there (its size, place, file system or flags) may ask for what it is already, which
  // a disk manager need not plan: what it asks is held to the layout below.
  constexpr std::uint32_t ReviseCode = 2;
  constexpr std::uint32_t CreateCode = 1;
  if (context.Code == CreateCode || (context.Code != ReviseCode && context.SourceSpaceId))
    RequirePlanned(sent, *answered, asked);
  const std::optional<std::uint32_t>& result = change.Answered.ResultPartitionId;
  // A new volume is answered with its space. Of another change the space is held where it is
  // answered: a revision may come back without it, and the caller that needs the space of a
  // volume put there refuses an answer without it.
  if (!result && context.Code == CreateCode)
    Refuse(asked, Format(Msg::NewViewNoResult));
  const std::vector<const Space*> target =
      sent && sent->Target ? SpacesOfId(*sent->Target, into) : std::vector<const Space*>();
  if (!result) {
    // A revision keeps the volume, under its strid, and gives it the size asked.
    if (context.Code == ReviseCode && target.size() == 1 && target.front()->SpaceVolume)
      RequireRevised(now, target.front()->SpaceVolume->Strid, context.Size, asked);
    return asked;
  }
  const std::vector<const Space*> found = SpacesOfId(now, *result);
  if (found.size() != 1)
    Refuse(asked, Format(Msg::NewViewResultMissing, *result));
  const Space& placed = *found.front();
  if (!placed.SpaceVolume)
    Refuse(asked, Format(Msg::NewViewResultEmpty, *result));
  if (target.size() == 1 && !target.front()->SubDisks.empty() && target.front()->SubDisks[0]) {
    const std::uint32_t disk = target.front()->SubDisks[0]->DiskID;
    if (!LiesOn(placed, disk))
      Refuse(asked,
             Format(Msg::NewViewResultElsewhere, *result,
                    placed.SubDisks.empty() || !placed.SubDisks[0] ? 0 : placed.SubDisks[0]->DiskID,
                    into, disk));
  }
  if (context.Size && placed.Size != *context.Size)
    Refuse(asked, Format(Msg::NewViewResultSize, *result, placed.Size, *context.Size));
  const std::shared_ptr<FileSystem>& system = placed.SpaceVolume->VolumeFileSystem;
  if (context.FileSystemType && system && system->FSType != *context.FileSystemType)
    Refuse(Format(Msg::NewViewFileSystemAsked, into, *context.FileSystemType),
           Format(Msg::NewViewResultFileSystem, *result, system->FSType));
  return asked;
}

std::u16string ViewHold<View>::Done(const ViewPtr& sent, const ViewPtr& answered,
                                    const DiskConversion& change) {
  const Disk* before = sent && sent->Target ? FindDisk(*sent->Target, change.Disk) : nullptr;
  const std::u16string asked =
      Format(Msg::NewViewConvertAsked, before ? before->NtNumber : 0, change.Disk, change.Scheme);
  const Computer& now = RequireDisksKept(sent, answered, asked);
  RequirePlanned(sent, *answered, asked);
  const Disk* disk = FindDisk(now, change.Disk);
  if (disk && disk->BaseSchema != change.Scheme)
    Refuse(asked, Format(Msg::NewViewSchemeKept, disk->NtNumber, disk->ID, disk->BaseSchema));
  return asked;
}

std::u16string ViewHold<View>::Done(const ViewPtr& sent, const ViewPtr& answered,
                                    const SourceSetting& change) {
  const std::u16string asked = Format(Msg::NewViewSourceAsked, change.Backup.SliceUri);
  RequireDisksKept(sent, answered, asked);
  if (!answered->Source)
    Refuse(asked, Format(Msg::NewViewNoSource));
  return asked;
}

std::u16string ViewHold<View>::Done(const ViewPtr& sent, const ViewPtr& answered,
                                    const RecoverySetting&) {
  RequireDisksKept(sent, answered, Format(Msg::NewViewOptionsAsked));
  return Format(Msg::NewViewOptionsAsked);
}

std::u16string ViewHold<View>::Done(const ViewPtr& sent, const ViewPtr& answered, Setting change) {
  const Common::MessageId asked =
      change == Setting::Drivers ? Msg::NewViewDriversAsked : Msg::NewViewSelectionAsked;
  RequireDisksKept(sent, answered, Format(asked));
  return Format(asked);
}

std::u16string ViewHold<View>::Done(const ViewPtr& sent, const ViewPtr& answered,
                                    const DiskAutomapping& change) {
  const std::u16string asked = Format(Msg::NewViewAutomapDisksAsked);
  RequireDisksKept(sent, answered, asked);
  if (!change.Checkpoints.empty())
    RequirePlanned(sent, *answered, asked);
  return asked;
}

std::u16string ViewHold<View>::Done(const ViewPtr& sent, const ViewPtr& answered,
                                    const VolumeAutomapping& change) {
  const std::u16string asked = Format(Msg::NewViewAutomapVolumesAsked);
  const Computer& now = RequireDisksKept(sent, answered, asked);
  if (change.Volumes.empty() && change.Mbrs.empty())
    return asked;
  // Checkpoints over a view that plans nothing name the spaces as they were, and what would be
  // sent to them next was never mapped there.
  RequirePlanned(sent, *answered, asked);
  for (const Checkpoint& checkpoint : change.Volumes) {
    for (const std::shared_ptr<Context>& context : checkpoint.Contexts) {
      if (!context || !context->ResultPartitionId)
        continue;
      const std::uint32_t result = *context->ResultPartitionId;
      const std::vector<const Space*> found = SpacesOfId(now, result);
      if (found.size() != 1)
        Refuse(asked, Format(Msg::NewViewResultMissing, result));
      if (!found.front()->SpaceVolume)
        Refuse(asked, Format(Msg::NewViewResultEmpty, result));
    }
  }
  return asked;
}

}  // namespace Binding
