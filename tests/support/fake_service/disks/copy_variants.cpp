#include <algorithm>

#include "tests/support/fake_service/disks/variant_choices.h"

// A copy of a disk leaves the service the names of the copies, where they start on the target
// disk, their sizes where it may resize them, and the target's signature; a copy of the MBR
// alone, the signature only.

namespace Fake::Variants {

namespace {

void AddSignature(Choices& choices) {
  choices.push_back({"the target disk's NTSignature", "another, on its copies alike", [](Work& w) {
                       ChangeOnDiskAndCopies(w, w.Asked.TargetDisk, &Disk::NTSignature,
                                             [](std::uint32_t was) { return was ^ 0x5EED5EEDu; });
                       return true;
                     }});
}

}  // namespace

Choices CopyChoices(const Work& work) {
  Choices choices;
  AddNumbering(choices, true);
  AddFreeRoomSplit(work, choices);
  if (work.Asked.Kind == ChangeKind::CopyMbr) {
    AddSignature(choices);
    AddPieceOrder(work, choices);
    return choices;
  }
  AddNewVolumeNames(choices, false);
  choices.push_back(
      {"where the copies start", "together at the end of the target disk", [](Work& w) {
         std::vector<SpacePtr> laid = w.Laid;
         std::ranges::sort(laid, {},
                           [](const SpacePtr& space) { return space->SubDisks.at(0)->Start; });
         if (laid.empty())
           return false;
         const auto [from, to] = w.BoundOf(*laid.front());
         std::uint64_t end = to;
         bool moved = false;
         for (auto space = laid.rbegin(); space != laid.rend(); ++space) {
           const std::uint64_t start = AlignDown(end - (*space)->Size);
           if (start < from)
             return false;
           moved = moved || start != (*space)->SubDisks.at(0)->Start;
           w.Relay(**space, start, (*space)->Size);
           end = start;
         }
         return moved;
       }});
  if (!work.Asked.CopyOptions.DisableVolumesResize) {
    choices.push_back(
        {"the copies' sizes", "smaller, to their used bytes and a MiB more", [](Work& w) {
           return EveryLaid(w, [&](Space& space, Volume& volume) {
             const std::uint64_t used = UsedBytes(space);
             return Shrink(w, space, volume, AlignDown(used) + Alignment, used);
           });
         }});
  }
  AddSignature(choices);
  AddPieceOrder(work, choices);
  return choices;
}

}  // namespace Fake::Variants
