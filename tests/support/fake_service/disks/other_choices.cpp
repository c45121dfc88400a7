#include "tests/support/fake_service/disks/other_choices.h"

#include <algorithm>

namespace Fake {

using namespace DiskManagement;

namespace {

using SpacePtr = std::shared_ptr<Space>;

/// The choices that the later changes of a view keep as they are, so that a view's answers can
/// take them one after the other; the others (a start, a size, a file system's counts) would
/// have to follow each later change.
constexpr std::string_view Kept[] = {
    "none",
    "the numbers of groups and spaces, all shifted",
    "the numbers of groups and spaces, the target's",
    "how the free room is split",
    "the new volume's Strid",
    "the new volume's MountStrid",
    "the new volume's VolumeGuid",
    "the new volume's DevicePath",
    "the new volume's DeviceName",
    "the new volume's Number",
    "the new volume's SectorSize",
    "whether the new volume is primary",
    "the names for people",
    "the target disk's NTSignature",
    "whether the disk holds an MBR",
};

bool IsKept(const std::string& choice) {
  return std::ranges::any_of(Kept, [&](std::string_view kept) { return choice.starts_with(kept); });
}

/// Whether the copy asked leaves the target disk's signature to the service: a new one, or
/// whichever fits. The source's and the target's own are no choice.
bool SignatureIsChosen(const ChangeAsked& asked) {
  using enum NtSignatureMode;
  const NtSignatureMode mode = asked.CopyOptions.NTSignatureMode;
  return mode == NT_SIGNATURE_NEW || mode == NT_SIGNATURE_AUTO;
}

std::vector<SpacePtr> SpacesOf(const Computer* machine) {
  std::vector<SpacePtr> spaces;
  for (const auto& group : machine ? machine->Groups : std::vector<std::shared_ptr<DiskGroup>>{}) {
    for (const auto& space : group->Spaces) {
      if (space)
        spaces.push_back(space);
    }
  }
  return spaces;
}

SpacePtr FindSpace(const View& view, std::uint32_t id) {
  for (const SpacePtr& space : SpacesOf(view.Target.get())) {
    if (space->ID == id)
      return space;
  }
  return nullptr;
}

const SubDisk* FirstPiece(const Space& space) {
  return space.SubDisks.empty() ? nullptr : space.SubDisks.front().get();
}

/// The free space of the view that ends where the space starts on its disk.
SpacePtr FreeSpaceBefore(const View& view, const Space& space) {
  const SubDisk* piece = FirstPiece(space);
  for (const SpacePtr& each : SpacesOf(view.Target.get())) {
    const SubDisk* free = FirstPiece(*each);
    if (piece && free && !each->SpaceVolume && free->DiskID == piece->DiskID &&
        free->Start + free->Size == piece->Start)
      return each;
  }
  return nullptr;
}

}  // namespace

std::uint32_t OtherChoices::OwnSpace(std::uint32_t view, std::uint32_t shown) const {
  const std::scoped_lock lock(Mutex);
  const auto kept = Views.find(view);
  if (kept == Views.end())
    return shown;
  const auto found = kept->second.OwnOf.find(shown);
  return found == kept->second.OwnOf.end() ? shown : found->second.first;
}

std::uint32_t OtherChoices::ShownSpace(std::uint32_t view, std::uint32_t own) const {
  const std::scoped_lock lock(Mutex);
  const auto kept = Views.find(view);
  if (kept == Views.end())
    return own;
  const auto found = kept->second.ShownOf.find(own);
  return found == kept->second.ShownOf.end() ? own : found->second;
}

std::u16string OtherChoices::OwnStrid(std::uint32_t view, const std::u16string& shown) const {
  const std::scoped_lock lock(Mutex);
  const auto kept = Views.find(view);
  if (kept == Views.end())
    return shown;
  const auto found = kept->second.OwnStrids.find(shown);
  return found == kept->second.OwnStrids.end() ? shown : found->second;
}

std::u16string OtherChoices::ShownStrid(std::uint32_t view, const std::u16string& own) const {
  const std::scoped_lock lock(Mutex);
  const auto kept = Views.find(view);
  if (kept == Views.end())
    return own;
  const auto found = kept->second.Volumes.find(own);
  return found == kept->second.Volumes.end() ? own : found->second.Strid;
}

Context OtherChoices::OwnContext(const View& sent, const Context& shown) const {
  const std::scoped_lock lock(Mutex);
  Context own = shown;
  const auto found = Views.find(sent.ID);
  if (found == Views.end() || !shown.TargetSpaceId)
    return own;
  const Kept& kept = found->second;
  const auto named = kept.OwnOf.find(*shown.TargetSpaceId);
  if (named == kept.OwnOf.end())
    return own;
  const auto [ownId, past] = named->second;
  own.TargetSpaceId = ownId;
  const SpacePtr target = FindSpace(sent, *shown.TargetSpaceId);
  const SpacePtr ownTarget = FindSpace(kept.Own, ownId);
  if (!target || !ownTarget)
    return own;
  if (!target->SpaceVolume && past != 0) {
    // Free room that the answer split: the same bytes, counted from where the service's own free
    // space starts.
    own.Offset = shown.Offset.value_or(0) + past;
    if (!shown.Size)
      own.Size = target->Size - std::min(target->Size, shown.Offset.value_or(0));
  } else if (target->SpaceVolume && shown.Offset) {
    const SpacePtr before = FreeSpaceBefore(sent, *target);
    const SpacePtr ownBefore = FreeSpaceBefore(kept.Own, *ownTarget);
    if (before && ownBefore)
      own.Offset = *shown.Offset + FirstPiece(*before)->Start - FirstPiece(*ownBefore)->Start;
  }
  return own;
}

void OtherChoices::Keep(const View& own, View& answer, const Kept& kept) const {
  answer = DeepCopy(own);
  for (const SpacePtr& space : SpacesOf(answer.Target.get())) {
    Volume* volume = space->SpaceVolume.get();
    const auto names = volume ? kept.Volumes.find(volume->Strid) : kept.Volumes.end();
    if (names == kept.Volumes.end())
      continue;
    const Names& given = names->second;
    volume->Strid = given.Strid;
    space->MountStrid = given.MountStrid;
    volume->VolumeGuid = given.VolumeGuid;
    volume->DevicePath = given.DevicePath;
    volume->DeviceName = given.DeviceName;
    volume->Number = given.Number;
    volume->SectorSize = given.SectorSize;
    volume->IsPrimary = given.IsPrimary;
    volume->TypeShort = given.TypeShort;
    if (volume->VolumeFileSystem)
      volume->VolumeFileSystem->FSTypeHuman = given.FSTypeHuman;
  }
  const auto mark = [&](Disk& disk) {
    if (const auto marks = kept.Disks.find(disk.ID); marks != kept.Disks.end()) {
      disk.NTSignature = marks->second.NTSignature;
      disk.HasMbr = marks->second.HasMbr;
    }
  };
  for (const auto& disk : answer.Target->Disks)
    mark(*disk);
  for (const auto& group : answer.Target->Groups) {
    for (const auto& disk : group->Disks)
      mark(*disk);
  }
}

void OtherChoices::Match(Kept& kept) {
  kept.OwnOf.clear();
  kept.ShownOf.clear();
  const auto ownSpaces = SpacesOf(kept.Own.Target.get());
  for (const SpacePtr& shown : SpacesOf(kept.Shown.Target.get())) {
    const SubDisk* piece = FirstPiece(*shown);
    for (const SpacePtr& own : ownSpaces) {
      const SubDisk* ownPiece = FirstPiece(*own);
      std::uint64_t past = 0;
      if (shown->SpaceVolume) {
        const auto strid = kept.OwnStrids.find(shown->SpaceVolume->Strid);
        const std::u16string& ownStrid =
            strid == kept.OwnStrids.end() ? shown->SpaceVolume->Strid : strid->second;
        if (!own->SpaceVolume || own->SpaceVolume->Strid != ownStrid)
          continue;
      } else if (own->SpaceVolume || !piece || !ownPiece || piece->DiskID != ownPiece->DiskID ||
                 piece->Start < ownPiece->Start ||
                 piece->Start >= ownPiece->Start + ownPiece->Size) {
        continue;
      } else {
        past = piece->Start - ownPiece->Start;
      }
      kept.OwnOf.emplace(shown->ID, std::pair(own->ID, past));
      kept.ShownOf.emplace(own->ID, shown->ID);
      break;
    }
  }
  // Groups by the first disk that they list.
  for (const auto& shown : kept.Shown.Target->Groups) {
    for (const auto& own : kept.Own.Target->Groups) {
      if (!shown->Disks.empty() && !own->Disks.empty() &&
          shown->Disks.front()->ID == own->Disks.front()->ID) {
        kept.OwnOf.emplace(shown->ID, std::pair(own->ID, 0));
        kept.ShownOf.emplace(own->ID, shown->ID);
      }
    }
  }
}

std::string OtherChoices::Answer(const View& sent, ChangeAsked& asked, View& answer) {
  const std::scoped_lock lock(Mutex);
  Kept& kept = Views[sent.ID];
  View own = DeepCopy(answer);
  // A change that signs a disk anew, or gives it an MBR, ends what the answers before it chose
  // there.
  for (const auto& disk : own.Target ? own.Target->Disks : std::vector<std::shared_ptr<Disk>>()) {
    for (const auto& before :
         kept.Own.Target ? kept.Own.Target->Disks : std::vector<std::shared_ptr<Disk>>()) {
      if (before->ID == disk->ID &&
          (before->NTSignature != disk->NTSignature || before->HasMbr != disk->HasMbr))
        kept.Disks.erase(disk->ID);
    }
  }
  View keeping;
  Keep(own, keeping, kept);
  ReportDisks(sent, keeping, kept.Reported, kept.Split);

  std::vector<AnswerVariant> variants =
      AnswerVariants(sent, asked, keeping, [&](const std::string& choice) {
        return IsKept(choice) &&
               (!choice.starts_with("the target disk's NTSignature") || SignatureIsChosen(asked));
      });
  // Every choice at once first, then each alone.
  std::ranges::stable_partition(variants, [](const AnswerVariant& variant) {
    return variant.Choice == "every choice at once";
  });
  std::string name = "as before";
  if (variants.empty()) {
    answer = keeping;
  } else {
    // Each kind takes its choices in turn, so that a few changes of a kind meet all of them.
    const AnswerVariant& chosen = variants[Turns[asked.Kind]++ % variants.size()];
    name = chosen.Name();
    answer = chosen.Answer;
    asked.Answered = chosen.Answered;
    asked.Checkpoints = chosen.Checkpoints;
    for (const std::uint32_t disk : chosen.Reported) {
      kept.Reported.insert(disk);
      if (chosen.Split.contains(disk))
        kept.Split.insert(disk);
      else
        kept.Split.erase(disk);
    }
    for (const auto& [strid, space] : chosen.Laid) {
      const auto earlier = kept.OwnStrids.find(strid);
      const std::u16string ownStrid = earlier == kept.OwnStrids.end() ? strid : earlier->second;
      const Volume* volume = space->SpaceVolume.get();
      if (!volume)
        continue;
      kept.Volumes[ownStrid] = {.Strid = volume->Strid,
                                .MountStrid = space->MountStrid,
                                .VolumeGuid = volume->VolumeGuid,
                                .DevicePath = volume->DevicePath,
                                .DeviceName = volume->DeviceName,
                                .Number = volume->Number,
                                .SectorSize = volume->SectorSize,
                                .IsPrimary = volume->IsPrimary,
                                .TypeShort = volume->TypeShort,
                                .FSTypeHuman = volume->VolumeFileSystem
                                                   ? volume->VolumeFileSystem->FSTypeHuman
                                                   : std::u16string()};
      kept.OwnStrids[volume->Strid] = ownStrid;
    }
    for (const auto& disk : answer.Target->Disks) {
      for (const auto& ownDisk : own.Target->Disks) {
        if (ownDisk->ID == disk->ID &&
            (ownDisk->NTSignature != disk->NTSignature || ownDisk->HasMbr != disk->HasMbr))
          kept.Disks[disk->ID] = {.NTSignature = disk->NTSignature, .HasMbr = disk->HasMbr};
      }
    }
  }
  kept.Own = std::move(own);
  kept.Shown = DeepCopy(answer);
  Match(kept);
  Chosen.push_back(name);
  return name;
}

std::vector<std::string> OtherChoices::TakeChosen() {
  const std::scoped_lock lock(Mutex);
  return std::exchange(Chosen, {});
}

}  // namespace Fake
