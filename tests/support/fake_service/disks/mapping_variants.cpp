#include <algorithm>
#include <map>

#include "tests/support/fake_service/disks/variant_choices.h"

// A mapping of disks leaves the service the target of each arrow; a mapping of volumes, which lays
// each source into free room, the space that each goes to, and what any volume laid into free
// room leaves it: its names, its start and SectorSize, its size and its content's counts.

namespace Fake::Variants {

namespace {

/// Lays each volume of a mapping into the first stretch of free room of the view sent, on
/// another basic disk, that holds it: its space listed in that disk's group, its number one
/// that the disk does not carry, its checkpoint's target that disk's free space.
bool MapElsewhere(Work& w) {
  bool moved = false;
  for (Checkpoint& checkpoint : w.Checkpoints) {
    for (auto& context : checkpoint.Contexts) {
      const SpacePtr laid = context && context->ResultPartitionId
                                ? FindSpace(w.Answer.Target.get(), *context->ResultPartitionId)
                                : nullptr;
      if (!laid || laid->SubDisks.size() != 1)
        continue;
      const std::uint32_t from = laid->SubDisks[0]->DiskID;
      const std::uint64_t size = laid->Size;
      ForEachSpace(w.Sent.Target.get(), [&](const DiskGroup& group, const SpacePtr& free) {
        const SubDisk* piece = free->SubDisks.empty() ? nullptr : free->SubDisks[0].get();
        if (moved || free->SpaceVolume || !piece || piece->DiskID == from || piece->Size < size ||
            group.Disks.size() != 1 || IsDynamic(group.Scheme))
          return;
        const std::uint32_t to = piece->DiskID;
        const auto target = GroupListing(*w.Answer.Target, to);
        if (!target)
          return;
        Stretches& left = w.Free[from];
        left = Work::With(left, laid->SubDisks[0]->Start, laid->SubDisks[0]->Start + size);
        w.Touched.insert(to);
        if (!w.Free.contains(to))
          w.Free[to] = Work::FreeStretchesOf(*w.Answer.Target, to);
        w.Free[to] = Work::Without(w.Free[to], piece->Start, piece->Start + size);
        laid->SubDisks[0] =
            std::make_shared<SubDisk>(SubDisk{.DiskID = to, .Start = piece->Start, .Size = size});
        laid->GroupID = target->ID;
        laid->PsType = target->Scheme;
        laid->IsPartOfComposite = IsDynamic(target->Scheme);
        if (laid->SpaceVolume)
          laid->SpaceVolume->Number = TopNumberOn(*w.Answer.Target, to, laid.get()) + 1;
        for (const auto& each : w.Answer.Target->Groups)
          std::erase(each->Spaces, laid);
        target->Spaces.push_back(laid);
        context->TargetSpaceId = free->ID;
        moved = true;
        if (std::ranges::none_of(w.Laid, [&](const SpacePtr& each) { return LiesOn(*each, from); }))
          w.RestoreAsSent(from);
      });
    }
  }
  return moved;
}

/// Lays each volume of a mapping of exactly the bytes that its source uses, which the documents
/// give as the least that it may be: its source the space of the context's SourceSpaceId in the
/// view sent's source.
bool OfItsSourcesUsedBytes(Work& w) {
  bool shrunk = false;
  for (const Checkpoint& checkpoint : w.Checkpoints) {
    for (const auto& context : checkpoint.Contexts) {
      if (!context || !context->SourceSpaceId || !context->ResultPartitionId)
        continue;
      const SpacePtr source = FindSpace(w.Sent.Source.get(), *context->SourceSpaceId);
      const SpacePtr laid = FindSpace(w.Answer.Target.get(), *context->ResultPartitionId);
      const std::uint64_t used = source ? UsedBytes(*source) : 0;
      if (!laid || !laid->SpaceVolume || laid->SubDisks.size() != 1 || used == 0)
        continue;
      shrunk = Shrink(w, *laid, *laid->SpaceVolume, used, used) || shrunk;
    }
  }
  return shrunk;
}

}  // namespace

Choices DiskMappingChoices(const Work&) {
  Choices choices;
  AddNumbering(choices, true);
  choices.push_back({"the target of each arrow", "the next disk of the target", [](Work& w) {
                       const auto& disks = w.Sent.Target->Disks;
                       std::map<std::uint32_t, std::uint32_t> next;
                       for (std::size_t i = 0; i < disks.size(); ++i)
                         next[disks[i]->ID] = disks[(i + 1) % disks.size()]->ID;
                       bool changed = false;
                       for (Checkpoint& checkpoint : w.Checkpoints) {
                         for (auto& context : checkpoint.Contexts) {
                           if (!context || !context->TargetSpaceId ||
                               !next.contains(*context->TargetSpaceId) || disks.size() < 2)
                             continue;
                           context->TargetSpaceId = next.at(*context->TargetSpaceId);
                           changed = true;
                         }
                       }
                       if (!changed)
                         return false;
                       // The arrows of the plan's new line name the targets anew.
                       const auto [kept, added] = SplitScript(w.Sent, w.Answer);
                       w.Answer.Script = kept + RenumberLines(added, true, next);
                       return true;
                     }});
  return choices;
}

Choices VolumeMappingChoices(const Work& work) {
  Choices choices;
  // The source numbered anew leaves each context and arrow naming its source as the view sent.
  AddNumbering(choices, true);
  AddFreeRoomSplit(work, choices);
  AddNewVolumeNames(choices, true);
  AddPlaceInRoom(choices, false);
  AddChosenSize(choices);
  choices.push_back(
      {"the new volume's size", "exactly the bytes that its source uses", OfItsSourcesUsedBytes});
  AddLaidContent(choices);
  AddPieceOrder(work, choices);
  choices.push_back({"which space each source goes to", "free room of another disk", MapElsewhere});
  return choices;
}

}  // namespace Fake::Variants
