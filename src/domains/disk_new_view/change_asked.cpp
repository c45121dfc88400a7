/*
 * Words the change that was asked, one overload for each kind, for the refusals that name it. Disk
 * numbers and volume strids are looked up in the view sent, which may be null; what is not found
 * gives 0 or a plainer message, while the IDs come from the change itself.
 */
#include "domains/disk_new_view/change_asked.h"

#include <algorithm>
#include <vector>

#include "base/common/format.h"
#include "messages/disk_new_view.h"

namespace DiskManagement {
namespace {

using Common::Format;

// Gives the first disk of the ID, also where several share it. The pointer belongs to the machine
// and lives no longer than it.
const Disk* FindDisk(const Computer* machine, std::uint32_t id) {
  if (!machine)
    return nullptr;
  const auto found = std::ranges::find_if(machine->Disks,
                                          [&](const auto& disk) { return disk && disk->ID == id; });
  return found == machine->Disks.end() ? nullptr : found->get();
}

}  // namespace

std::u16string ChangeAsked(const View* sent, const DiskCopy& change) {
  const Computer* target = sent ? sent->Target.get() : nullptr;
  // Without a source machine in the view, the disk copied from is looked up on the target machine
  // itself.
  const Computer* source = sent && sent->Source ? sent->Source.get() : target;
  const Disk* from = FindDisk(source, change.Source);
  const Disk* onto = FindDisk(target, change.Target);
  return Format(change.MbrOnly ? Msg::NewViewCopyMbrAsked : Msg::NewViewCopyAsked,
                from ? from->NtNumber : 0, change.Source, onto ? onto->NtNumber : 0, change.Target);
}

std::u16string ChangeAsked(const View* sent, const SpaceDeletion& change) {
  std::vector<const Space*> spaces;
  if (sent && sent->Target) {
    for (const auto& group : sent->Target->Groups) {
      if (!group)
        continue;
      for (const auto& space : group->Spaces) {
        if (space && space->ID == change.Space)
          spaces.push_back(space.get());
      }
    }
  }
  // All matches are gathered first because the strid is told only where a single space has the ID.
  // With twins, or without a volume or strid, the ID alone is named.
  if (spaces.size() == 1 && spaces.front()->SpaceVolume &&
      !spaces.front()->SpaceVolume->Strid.empty())
    return Format(Msg::NewViewDeleteVolumeAsked, change.Space, spaces.front()->SpaceVolume->Strid);
  return Format(Msg::NewViewDeleteAsked, change.Space);
}

std::u16string ChangeAsked(const View*, const PartitionPlan& change) {
  const Context& context = change.Asked;
  if (!context.TargetSpaceId)
    return Format(Msg::NewViewContextAsked);
  // A size asked takes precedence: a context with both a size and a file system is told by its
  // size only.
  if (context.FileSystemType && !context.Size)
    return Format(Msg::NewViewFileSystemAsked, *context.TargetSpaceId, *context.FileSystemType);
  return context.Size
             ? Format(Msg::NewViewPartitionSizeAsked, *context.TargetSpaceId, *context.Size)
             : Format(Msg::NewViewPartitionAsked, *context.TargetSpaceId);
}

std::u16string ChangeAsked(const View* sent, const DiskConversion& change) {
  const Disk* disk = FindDisk(sent ? sent->Target.get() : nullptr, change.Disk);
  return Format(Msg::NewViewConvertAsked, disk ? disk->NtNumber : 0, change.Disk, change.Scheme);
}

std::u16string ChangeAsked(const View*, const SourceSetting& change) {
  return Format(Msg::NewViewSourceAsked, change.Backup.SliceUri);
}

std::u16string ChangeAsked(const View*, const RecoverySetting&) {
  return Format(Msg::NewViewOptionsAsked);
}

std::u16string ChangeAsked(const View*, Setting change) {
  return Format(change == Setting::Drivers ? Msg::NewViewDriversAsked : Msg::NewViewSelectionAsked);
}

std::u16string ChangeAsked(const View*, const DiskAutomapping&) {
  return Format(Msg::NewViewAutomapDisksAsked);
}

std::u16string ChangeAsked(const View*, const VolumeAutomapping&) {
  return Format(Msg::NewViewAutomapVolumesAsked);
}

}  // namespace DiskManagement
