/*
 * Carries out the changes a client asks of one view on a plain layout, which stands in for real
 * disks. A planning function edits the layout held in the PlannedView, or only answers with
 * checkpoints, and returns the text line that tells of it. AddLine then joins that line to the
 * script and moves the number that the target's group and space IDs count from. Result IDs are
 * worked out before that move, as the base plus the renumbering, so AddLine has to follow with the
 * same renumbering. ViewOf turns the state into the view to send, and the lookups work on such
 * built computers.
 */
#include "tests/support/fake_service/disks/disk_plan.h"

#include <algorithm>

#include "base/common/text_conversion.h"

namespace Fake {

using namespace DiskManagement;
using Common::Error;
using Text = std::u16string;

namespace {

Text Decimal(std::uint64_t value) {
  return Common::Utf8ToUtf16(std::to_string(value));
}

// An absent value leaves no trace in the line, while a zero does: a size of 0 gives " size=0". The
// leading space lets the caller join fields without a separator.
template <typename Value>
std::string Field(std::string_view name, const std::optional<Value>& value) {
  return value ? " " + std::string(name) + "=" + std::to_string(*value) : "";
}

/// A volume's letter as the context gives it: a character code.
Text LetterOf(const Context& context) {
  // Code 67 gives "C"; no code gives an empty text, which NewVolume passes on as a volume without
  // a letter.
  return context.Letter ? Text(1, static_cast<char16_t>(*context.Letter)) : Text();
}

// What a context leaves out falls back here to an NTFS volume without label or letter, primary and
// not active. PlanApply uses this for code 1 alone; the other codes start from a volume that
// exists.
VolumeSpec NewVolume(const Context& context) {
  return {.Letter = LetterOf(context),
          .FileSystem = context.FileSystemType.value_or(u"FS_NTFS"),
          .Label = context.Label.value_or(u""),
          .Primary = context.Primary.value_or(true),
          .Active = context.Active.value_or(false)};
}

// Translates a disk ID of the source into one of the target by way of the disk number, as the two
// may number their IDs differently: a source disk of ID 3 and number 2 goes to the target disk of
// number 2, whatever its ID. Size and contents play no part.
std::uint32_t MatchDisk(const Computer& source, const Computer& target, std::uint32_t id) {
  for (const auto& disk : source.Disks) {
    const Disk* same = disk->ID == id ? FindDisk(target, Decimal(disk->NtNumber)) : nullptr;
    if (same)
      return same->ID;
  }
  throw Error(DiskLayout::NotFoundCode, u"No target disk matches " + Decimal(id) + u".");
}

/// The free space of the disk that first holds `size` bytes whole; null where none does. A free
/// space of a dynamic group is none: the fake lays no volume there.
std::shared_ptr<Space> RoomOn(const Computer& target, std::uint32_t diskId, std::uint64_t size) {
  // First fit in the order of the groups, not best fit: for 40 bytes among free spaces of 10, 50
  // and 45 it takes the one of 50.
  for (const auto& group : target.Groups) {
    for (const auto& free : group->Spaces) {
      if (!free->SpaceVolume && !free->IsPartOfComposite && free->SubDisks.size() == 1 &&
          free->SubDisks[0]->DiskID == diskId && free->Size >= size)
        return free;
    }
  }
  return nullptr;
}

/// The space of the target that the source volume of the ID is mapped to. Where the request allows
/// it, that is the volume of the same number on the disk of the source disk's number, else the
/// first free space there. Otherwise the volume goes only into free room that holds it whole, and
/// the minimal size asked: on the disk of its disk's number first, then on the others in their
/// order. Where there is none, nothing of the target is written over: the mapping fails.
std::uint32_t MatchVolume(const Computer& source, const Computer& target, std::uint32_t id,
                          const VolumesAutomapOptions& options) {
  for (const auto& disk : source.Disks) {
    for (const auto& space : VolumesOn(source, disk->ID)) {
      if (space->ID != id)
        continue;
      const Disk* same = FindDisk(target, Decimal(disk->NtNumber));
      if (!options.AllowMapToExistingVolumes) {
        // A minimal size only raises the need: a volume of 40 with a minimum of 60 needs 60 free
        // bytes, one of 80 still needs 80.
        const std::uint64_t size = std::max(space->Size, options.MinimalSize.value_or(0));
        std::shared_ptr<Space> room = same ? RoomOn(target, same->ID, size) : nullptr;
        // The loop runs only while the disk of the same number gave no room, so that disk keeps
        // its precedence over those listed earlier.
        for (std::size_t d = 0; !room && d < target.Disks.size(); ++d)
          room = RoomOn(target, target.Disks[d]->ID, size);
        if (!room)
          throw Error(DiskLayout::NotFoundCode,
                      u"No free room of the target holds the volume " + Decimal(id) + u".");
        return room->ID;
      }
      // Without a disk of that number there is nothing to map onto, and the search ends in the
      // error at the bottom. Other disks are tried only where existing volumes must be spared.
      if (!same)
        break;
      // A volume of the same number wins over free space wherever it lies on the disk, and its
      // size is not compared with the source's.
      for (const auto& there : VolumesOn(target, same->ID)) {
        if (there->SpaceVolume->Number == space->SpaceVolume->Number)
          return there->ID;
      }
      for (const auto& group : target.Groups) {
        for (const auto& free : group->Spaces) {
          if (!free->SpaceVolume && free->SubDisks.at(0)->DiskID == same->ID)
            return free->ID;
        }
      }
    }
  }
  throw Error(DiskLayout::NotFoundCode, u"No target space matches " + Decimal(id) + u".");
}

/// The number that the view sent gives the space of `id` in the layout `now`: the space that lay
/// where it starts, as the volumes mapped since only carve up free room.
std::uint32_t SentNumberOf(const Computer& sent, const Computer& now, std::uint32_t id) {
  // Points into `now`, which has to outlive the search below. It stays null when the ID names no
  // space with a piece, and then the ID comes back unchanged.
  const SubDisk* piece = nullptr;
  bool free = false;
  for (const auto& group : now.Groups) {
    for (const auto& space : group->Spaces) {
      if (space->ID == id && !space->SubDisks.empty()) {
        piece = space->SubDisks.front().get();
        free = !space->SpaceVolume;
      }
    }
  }
  for (const auto& group : piece ? sent.Groups : std::vector<std::shared_ptr<DiskGroup>>()) {
    for (const auto& space : group->Spaces) {
      // Example: the view sent has free space 103 from byte 40 to 100. A volume mapped before took
      // bytes 40 to 50, so the rest now starts at 50 under another number. As 50 lies within 40 to
      // 100 on the same disk, the answer is 103. Free room matches only free room, and a volume
      // only a volume.
      const SubDisk* there = space->SubDisks.empty() ? nullptr : space->SubDisks.front().get();
      if (there && !space->SpaceVolume == free && there->DiskID == piece->DiskID &&
          there->Start <= piece->Start && piece->Start < there->Start + there->Size)
        return space->ID;
    }
  }
  return id;
}

}  // namespace

// Compares the whole pattern, with case, to the strid or the decimal number. The first disk listed
// wins where several match. The pointer belongs to the computer and lasts no longer than its disk.
const Disk* FindDisk(const Computer& computer, std::u16string_view pattern) {
  for (const auto& disk : computer.Disks) {
    if (disk && (disk->Strid == pattern || Decimal(disk->NtNumber) == pattern))
      return disk.get();
  }
  return nullptr;
}

// A volume spread over several disks counts only on the disk of its first piece, so a walk over
// all disks meets it once. Free spaces are left out.
std::vector<std::shared_ptr<Space>> VolumesOn(const Computer& computer, std::uint32_t diskId) {
  std::vector<std::shared_ptr<Space>> found;
  for (const auto& group : computer.Groups) {
    for (const auto& space : group->Spaces) {
      if (space->SpaceVolume && !space->SubDisks.empty() && space->SubDisks[0]->DiskID == diskId)
        found.push_back(space);
    }
  }
  return found;
}

// Disks come before volumes, so a strid that both carry gives the disk. The ID alone does not tell
// which kind was found.
std::uint32_t FindObject(const Computer& computer, const Text& strid) {
  for (const auto& disk : computer.Disks) {
    if (disk->Strid == strid)
      return disk->ID;
  }
  for (const auto& group : computer.Groups) {
    for (const auto& space : group->Spaces) {
      if (space->SpaceVolume && space->SpaceVolume->Strid == strid)
        return space->ID;
    }
  }
  throw Error(DiskLayout::NotFoundCode, u"No object has the strid '" + strid + u"'.");
}

// The reverse of FindObject. Disk and space IDs share one search, which works as long as their
// ranges stay apart. A free space has an ID but no strid, so asking for one throws.
Text FindStrid(const Computer& computer, std::uint32_t id) {
  for (const auto& disk : computer.Disks) {
    if (disk->ID == id)
      return disk->Strid;
  }
  for (const auto& group : computer.Groups) {
    for (const auto& space : group->Spaces) {
      if (space->ID == id && space->SpaceVolume)
        return space->SpaceVolume->Strid;
    }
  }
  throw Error(DiskLayout::NotFoundCode, u"No object has the ID " + Decimal(id) + u".");
}

View ViewOf(std::uint32_t id, const PlannedView& open) {
  View view;
  view.ID = id;
  view.Script = open.Script;
  // Built anew at each call, so the view is a snapshot: changing it does not touch the layout, and
  // a view built before a change keeps its old numbers.
  view.Target = std::make_shared<Computer>(open.Target.Build(open.Base));
  if (open.Source) {
    view.Source = std::make_shared<Computer>(open.Source->Build(SourceBase));
    view.SourceArchiveUri = open.SourceIdentifier.SliceUri;
    view.Password = open.SourceIdentifier.Password;
    view.LoginCredentials = open.SourceIdentifier.LoginCredentials;
  }
  view.TargetIdentifier = open.TargetIdentifier;
  view.CryptoInformation = open.CryptoInformation;
  return view;
}

std::string PlanSource(PlannedView& open, const DiskLayout& backup,
                       const ComputerIdentifier& identifier) {
  // Replaces the source set before, if any, with a copy of the layout. The target stays as it is.
  open.Source = backup;
  open.SourceIdentifier = identifier;
  return "SetSource " + Common::Utf16ToUtf8(identifier.SliceUri);
}

// Writes the result's ID into the caller's context. Without a target it returns an empty line,
// which AddLine ignores, so the numbers that the client holds stay valid.
std::string PlanApply(PlannedView& open, Context& context, std::uint32_t renumbering) {
  if (!context.TargetSpaceId)
    return {};
  const std::uint32_t target = *context.TargetSpaceId;
  DiskLayout::Position placed;
  if (context.Code == 1) {
    placed = open.Target.CreateVolume(open.Base, target, context.Offset.value_or(0), context.Size,
                                      NewVolume(context));
  } else if (context.Code == 2) {
    placed = open.Target.MoveVolume(open.Base, target, context.Offset, context.Size);
  } else {
    // A source space counts only when the view has a source. Otherwise the volume already in the
    // target space is put there again, which lets a context without a source resize or relabel it.
    VolumeSpec volume = context.SourceSpaceId && open.Source
                            ? open.Source->GetVolume(SourceBase, *context.SourceSpaceId)
                            : open.Target.GetVolume(open.Base, target);
    placed =
        open.Target.PutVolume(open.Base, target, std::move(volume), context.Size, context.Offset);
  }
  // A new volume has what its context asks already; one revised or put takes the label, letter,
  // flags and file system asked, and keeps the rest.
  if (context.Code != 1 && (context.Label || context.Letter || context.Primary || context.Active ||
                            context.FileSystemType)) {
    // Placing the volume may have shifted the numbers, so the target ID of the request may name
    // another space by now. The ID is therefore looked up again from the position, still on the
    // old base, since only AddLine moves it.
    const std::uint32_t placedId = open.Target.IdOf(open.Base, placed);
    VolumeSpec volume = open.Target.GetVolume(open.Base, placedId);
    volume.Label = context.Label.value_or(volume.Label);
    volume.Letter = context.Letter ? LetterOf(context) : volume.Letter;
    volume.Primary = context.Primary.value_or(volume.Primary);
    volume.Active = context.Active.value_or(volume.Active);
    volume.FileSystem = context.FileSystemType.value_or(volume.FileSystem);
    placed = open.Target.SetVolume(open.Base, placedId, std::move(volume));
  }
  // With a base of 101 and a renumbering of 100 the result is numbered from 201, as in the next
  // view built after AddLine. A renumbering of 0 keeps the base.
  context.ResultPartitionId = open.Target.IdOf(open.Base + renumbering, placed);
  // The target is written with its number from before the change and the result with the one after
  // it, such as "Apply code=1 target=103 size=40 result=203".
  return "Apply code=" + std::to_string(context.Code) + " target=" + std::to_string(target) +
         Field("source", context.SourceSpaceId) + Field("offset", context.Offset) +
         Field("size", context.Size) +
         (context.FileSystemType ? " fs=" + Common::Utf16ToUtf8(*context.FileSystemType) : "") +
         " result=" + std::to_string(*context.ResultPartitionId);
}

std::string PlanCopyDisk(PlannedView& open, std::uint32_t sourceDiskId, std::uint32_t targetDiskId,
                         const CopyDiskOptions& options) {
  const DiskLayout& source = open.Source ? *open.Source : open.Target;
  // Read before the copy, because without a source in the view `source` is the target layout
  // itself, which CopyDisk is about to change.
  const std::uint32_t signature = source.SignatureOf(sourceDiskId);
  if (!options.MBROnly)
    open.Target.CopyDisk(targetDiskId, source, sourceDiskId);
  // Runs for a copy of the MBR alone as well, where it is the only step on the layout.
  open.Target.SignCopy(targetDiskId, signature, options.NTSignatureMode);
  return "CopyDisk " + std::to_string(sourceDiskId) + " " + std::to_string(targetDiskId) +
         (options.MBROnly ? " mbr" : "");
}

std::string PlanDelete(PlannedView& open, std::uint32_t spaceId) {
  open.Target.DeleteVolume(open.Base, spaceId);
  return "Delete " + std::to_string(spaceId);
}

std::string PlanConvertDisk(PlannedView& open, const Object& disk,
                            const ConvertDiskOptions& options) {
  // An ID wins over a strid; a strid is looked up in the target as planned so far, volumes
  // included.
  const std::uint32_t id =
      disk.ID ? *disk.ID : FindObject(open.Target.Build(open.Base), disk.Strid);
  open.Target.ConvertDisk(id, options.PsType.value_or(u"PS_MBR"));
  return "ConvertDisk " + std::to_string(id) + " " +
         Common::Utf16ToUtf8(options.PsType.value_or(u"PS_MBR"));
}

std::string PlanAutomapVolumes(PlannedView& open, std::uint32_t viewId,
                               const std::list<Object>& sources,
                               const VolumesAutomapOptions& options,
                               std::vector<Checkpoint>& checkpoints, std::uint32_t renumbering) {
  if (!open.Source)
    throw Error(DiskLayout::NotFoundCode, u"The view has no source.");
  const Computer source = open.Source->Build(SourceBase);
  // Taken before the first volume is laid, since the client knows the target only by these
  // numbers. SentNumberOf translates each later space back to them.
  const View before = ViewOf(viewId, open);
  std::string line = "AutomapVolumes";
  for (const Object& object : sources) {
    const std::uint32_t id = object.ID ? *object.ID : FindObject(source, object.Strid);
    auto context = std::make_shared<Context>();
    context->SourceSpaceId = id;
    // The space that the volume goes to, as the view sent numbers it, and as the layout that the
    // volumes mapped before it have changed numbers it now.
    const Computer now = open.Target.Build(open.Base);
    // Stands outside the try below, so a volume without a place fails the whole request, while one
    // that has a place but cannot be laid only goes without a result.
    const std::uint32_t onto = MatchVolume(source, now, id, options);
    context->TargetSpaceId = SentNumberOf(*before.Target, now, onto);
    // A volume that the fake cannot lay there, as a dynamic one, is answered without a result.
    try {
      const DiskLayout::Position placed =
          open.Target.PutVolume(open.Base, onto, open.Source->GetVolume(SourceBase, id), {});
      context->ResultPartitionId = open.Target.IdOf(open.Base + renumbering, placed);
      // A line may read "AutomapVolumes 10002->203 10005", where the second volume got no result.
      line += " " + std::to_string(id) + "->" + std::to_string(*context->ResultPartitionId);
    } catch (const Error&) {
      line += " " + std::to_string(id);
    }
    checkpoints.push_back({.Description = FindStrid(source, id),
                           .RebootRequired = RebootMode::NOT_NEEDED,
                           .Contexts = {context}});
  }
  return line;
}

// Only pairs disks and leaves the layout alone, so one build of the target serves all sources. The
// target space ID of these contexts holds a disk ID.
std::string PlanAutomapDisks(PlannedView& open, const std::list<Object>& sources,
                             std::vector<Checkpoint>& checkpoints) {
  if (!open.Source)
    throw Error(DiskLayout::NotFoundCode, u"The view has no source.");
  const Computer source = open.Source->Build(SourceBase);
  const Computer target = open.Target.Build(open.Base);
  std::string line = "AutomapDisks";
  for (const Object& object : sources) {
    const std::uint32_t id = object.ID ? *object.ID : FindObject(source, object.Strid);
    auto context = std::make_shared<Context>();
    context->SourceSpaceId = id;
    context->TargetSpaceId = MatchDisk(source, target, id);
    line += " " + std::to_string(id) + "->" + std::to_string(*context->TargetSpaceId);
    checkpoints.push_back({.Description = FindStrid(source, id),
                           .RebootRequired = RebootMode::NOT_NEEDED,
                           .Contexts = {context}});
  }
  return line;
}

// The last step of a change: it must come after the planning function, whose lookups need the old
// base.
void AddLine(PlannedView& open, const std::string& line, std::uint32_t renumbering) {
  if (line.empty())
    return;
  open.Script += line + "\n";
  // Setting a source leaves the target's IDs valid, so the base stays. The test goes by the first
  // word of the line, which ties it to the text that PlanSource writes.
  if (!line.starts_with("SetSource"))
    open.Base += renumbering;
}

}  // namespace Fake
