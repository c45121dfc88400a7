#include "tests/support/fake_service/disks/other_choices.h"

#include <algorithm>
#include <optional>

#include "data/schema/unit_conversion.h"

namespace Fake {

using namespace DiskManagement;

namespace {

using SpacePtr = std::shared_ptr<Space>;

/// The choices that it leaves to the service's own way, of every kind or of one, and why. Every
/// other one is taken, each within its bound, and the view's later answers start from what it
/// chose.
struct Left {
  std::optional<ChangeKind> Kind;
  std::string_view Choice;
};
constexpr Left NotTaken[] = {
    // The fake would have to take every later request that names a source's space (an Apply's
    // source, a mapping's sources and the arrows that it answers) in the numbers answered.
    {{}, "the numbers of groups and spaces, the source's"},
    // A later answer would have to forget the plan that the fake has made already.
    {{}, "the plan, left as it was"},
    // Once the plan is carried out, the disks are as answered, and these show: list disks prints
    // a volume's number (as <disk>-<number>), its GUID, its start and its kind for people;
    // resize hsz prints the zone's free bytes, its file system's free blocks, which follow those
    // that its creation left free;
    // and a volume that a recovery puts onto another takes its source's label, which list disks
    // and the backups made of it show.
    {{}, "the new volume's Number"},
    {{}, "the new volume's VolumeGuid, one that no other volume carries"},
    {{}, "where the copies start"},
    {{}, "the names for people of the file system"},
    {{}, "the laid file system's FreeBlockCount"},
    {{}, "the source machine as the backup holds it"},
};

bool IsTaken(ChangeKind kind, const std::string& choice) {
  return std::ranges::none_of(NotTaken, [&](const Left& left) {
    return (!left.Kind || left.Kind == kind) && choice.starts_with(left.Choice);
  });
}

Por::Unit Unit(const Volume& volume) {
  return Por::Serialization::SerializeToUnit(volume);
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
        if (!own->SpaceVolume || own->SpaceVolume->Strid != shown->SpaceVolume->Strid)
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

std::string OtherChoices::Answer(const View& sent, ChangeAsked& asked, View& answer,
                                 PlannedView& open) {
  const std::scoped_lock lock(Mutex);
  Kept& kept = Views[sent.ID];
  View own = DeepCopy(answer);
  ReportDisks(sent, own, kept.Reported, kept.Split);
  asked.LeftAtStretchEnd = LeftAtStretchEnd;

  std::vector<AnswerVariant> variants =
      AnswerVariants(sent, asked, own, [&](const std::string& choice) {
        return IsTaken(asked.Kind, choice) && (!Only || Only(choice));
      });
  if (Only) {
    std::erase_if(variants, [&](const AnswerVariant& variant) {
      return !Only(variant.Choice + ", " + variant.How);
    });
  }
  // Every choice at once first, then each alone.
  std::ranges::stable_partition(variants, [](const AnswerVariant& variant) {
    return variant.Choice == "every choice at once";
  });
  std::string name = "as before";
  if (variants.empty()) {
    answer = own;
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
    // What it laid becomes the view's state: each volume by its strid in the service's own
    // answer, which numbers the spaces as the layout does.
    std::vector<std::pair<std::uint32_t, const Space*>> laid;
    for (const auto& [strid, space] : chosen.Laid) {
      for (const SpacePtr& ownSpace : SpacesOf(own.Target.get())) {
        if (ownSpace->SpaceVolume && ownSpace->SpaceVolume->Strid == strid)
          laid.emplace_back(ownSpace->ID, space.get());
      }
    }
    open.Target.TakeAnswered(open.Base, laid);
    // So does the source as the answer read it from the backup, each volume by its strid.
    std::vector<std::pair<std::uint32_t, const Space*>> read;
    for (const SpacePtr& ownSpace : SpacesOf(own.Source.get())) {
      for (const SpacePtr& shown : SpacesOf(answer.Source.get())) {
        if (open.Source && ownSpace->SpaceVolume && shown->SpaceVolume &&
            ownSpace->SpaceVolume->Strid == shown->SpaceVolume->Strid &&
            (Unit(*ownSpace->SpaceVolume) != Unit(*shown->SpaceVolume) ||
             ownSpace->DisplayName != shown->DisplayName))
          read.emplace_back(ownSpace->ID, shown.get());
      }
    }
    if (!read.empty())
      open.Source->TakeAnswered(SourceBase, read);
    open.CryptoInformation = answer.CryptoInformation;
    for (const auto& disk : answer.Target->Disks) {
      for (const auto& ownDisk : own.Target->Disks) {
        if (ownDisk->ID == disk->ID &&
            (ownDisk->NTSignature != disk->NTSignature || ownDisk->HasMbr != disk->HasMbr))
          open.Target.MarkDisk(disk->ID, disk->NTSignature, disk->HasMbr);
      }
    }
  }
  // The plan, as answered, is the one that the next change adds to.
  open.Script = answer.Script;
  kept.Own = ViewOf(sent.ID, open);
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
