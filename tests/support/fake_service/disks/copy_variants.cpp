#include <algorithm>

#include "tests/support/fake_service/disks/variant_choices.h"

// A copy of a disk leaves the service the names of the copies, where they start on the target
// disk, their sizes where it may resize them, and the target's signature; a copy of the MBR
// alone, the signature only.

namespace Fake::Variants {

namespace {

/// Whether a disk of the machine carries the signature.
bool Signs(const Computer* machine, std::uint32_t signature) {
  return machine && std::ranges::any_of(machine->Disks, [&](const auto& disk) {
           return disk && disk->NTSignature == signature;
         });
}

std::uint32_t SignatureOf(const Computer* machine, std::uint32_t diskId) {
  const auto disk = machine ? MachineDisk(*machine, diskId) : nullptr;
  return disk ? disk->NTSignature : 0;
}

/// The target disk's signature, on its copies alike, as the mode sent leaves it: nothing where
/// it asks the source disk's or the target's own, which the view sent gives; under a new one,
/// none (0) or a number that neither of those is and no disk carries; under whichever fits, the
/// source disk's or the target's own besides.
void AddSignature(const Work& work, Choices& choices) {
  using enum NtSignatureMode;
  const NtSignatureMode mode = work.Asked.CopyOptions.NTSignatureMode;
  if (mode != NT_SIGNATURE_NEW && mode != NT_SIGNATURE_AUTO)
    return;
  const std::uint32_t source = SignatureOf(
      work.Sent.Source ? work.Sent.Source.get() : work.Sent.Target.get(), work.Asked.SourceDisk);
  const std::uint32_t own = SignatureOf(work.Sent.Target.get(), work.Asked.TargetDisk);
  std::uint32_t fresh = 0x5EED0001;
  while (fresh == source || fresh == own || Signs(work.Sent.Target.get(), fresh) ||
         Signs(work.Sent.Source.get(), fresh) || Signs(work.Answer.Target.get(), fresh))
    ++fresh;
  std::vector<std::pair<const char*, std::uint32_t>> signatures = {
      {"none, on its copies alike", 0},
      {"a new one, which no disk carries, on its copies alike", fresh}};
  if (mode == NT_SIGNATURE_AUTO) {
    signatures.emplace_back("the source disk's, on its copies alike", source);
    signatures.emplace_back("the target disk's own, on its copies alike", own);
  }
  for (const auto& [how, signature] : signatures) {
    choices.push_back({"the target disk's NTSignature", how, [signature](Work& w) {
                         if (SignatureOf(w.Answer.Target.get(), w.Asked.TargetDisk) == signature)
                           return false;
                         ChangeOnDiskAndCopies(w, w.Asked.TargetDisk, &Disk::NTSignature,
                                               [signature](std::uint32_t) { return signature; });
                         return true;
                       }});
  }
}

}  // namespace

Choices CopyChoices(const Work& work) {
  Choices choices;
  AddNumbering(choices, true);
  AddFreeRoomSplit(work, choices);
  if (work.Asked.Kind == ChangeKind::CopyMbr) {
    AddSignature(work, choices);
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
  AddSignature(work, choices);
  AddPieceOrder(work, choices);
  return choices;
}

}  // namespace Fake::Variants
