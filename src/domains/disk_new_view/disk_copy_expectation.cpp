#include <algorithm>
#include <vector>

#include "base/common/format.h"
#include "domains/disk_new_view/change_asked.h"
#include "domains/disk_new_view/change_expectation.h"
#include "domains/disk_new_view/room_and_pieces.h"
#include "domains/disk_new_view/service_choices.h"
#include "domains/disk_new_view/space_names.h"
#include "messages/disk_new_view.h"

// A disk copied onto another, or only its MBR.

namespace DiskManagement {

using namespace Detail;
using Common::Format;

namespace {

/// A copy leaves to the service the names of each volume that it lays, where its pieces start
/// and, where the request lets it, their size; the rest of it is the source volume's. The target
/// disk's signature is the service's where the mode asks a new one, or whichever fits; where it
/// asks the source's (`NT_SIGNATURE_COPY`) or the target's own (`NT_SIGNATURE_LITE`), it is
/// that, as the view sent holds it.
constexpr Choice Copied[] = {
    {Chosen::MountStrid, Bound::OwnOrEmpty},
    {Chosen::Strid, Bound::OwnName},
    {Chosen::VolumeGuid, Bound::OwnOrEmpty},
    {Chosen::DevicePath, Bound::OwnOrEmpty},
    {Chosen::DeviceName, Bound::OwnOrEmpty},
    {Chosen::ID, Bound::OwnNumber},
    {Chosen::Start, Bound::InsideItsRoom},
    {Chosen::Size, Bound::NoLessThanUsed, When::MayResize},
    {Chosen::NTSignature, Bound::NewSignature, When::NewSignatureAsked},
    {Chosen::NTSignature, Bound::KeptOrNewSignature, When::AnySignatureAsked},
    {Chosen::FreeRoom, Bound::CoversTheRoom}};
/// A copy of the MBR alone leaves the signature, as a copy of the disk does.
constexpr Choice MbrCopied[] = {
    {Chosen::NTSignature, Bound::NewSignature, When::NewSignatureAsked},
    {Chosen::NTSignature, Bound::KeptOrNewSignature, When::AnySignatureAsked}};

/// Where a copy lays each volume (InsideItsRoom, NoLessThanUsed): as many pieces as its source's,
/// on the target disk, each where the answer starts it; each of its source piece's size, or, where
/// the request lets the service resize, of the answer's, and all of them no less than the bytes
/// that the source uses (else the copy keeps its source's sizes, which the comparison holds). That
/// they lie inside the disk, on its whole sectors and over no other space, the validity of the
/// view answered holds. Lays `copy` so, its free bytes and file system following a size resized,
/// and adds its pieces to `taken`.
void LayCopy(Space& copy, const Space& answer, const DiskCopy& change, Room& taken) {
  std::uint64_t resized = 0;
  for (std::size_t p = 0; p < answer.SubDisks.size(); ++p)
    resized += answer.SubDisks[p] ? answer.SubDisks[p]->Size : 0;
  const std::uint64_t used = UsedBytes(copy);
  const bool resizing = Leaves(Copied, Chosen::Size, {.MayResize = change.MayResize}) &&
                        answer.SubDisks.size() == copy.SubDisks.size() && resized != copy.Size &&
                        resized >= used;
  for (std::size_t p = 0; p < copy.SubDisks.size(); ++p) {
    SubDisk& piece = *copy.SubDisks[p];
    piece.DiskID = change.Target;
    if (p < answer.SubDisks.size() && answer.SubDisks[p]) {
      piece.Start = Leaves(Copied, Chosen::Start) ? answer.SubDisks[p]->Start : piece.Start;
      piece.Size = resizing ? answer.SubDisks[p]->Size : piece.Size;
    }
    taken.emplace_back(piece.Start, piece.Start + piece.Size);
  }
  if (resizing)
    Resize(copy, resized);
}

/// Signs the target disk as the mode asks: the source disk's signature or its own, as the view
/// sent holds them, or the one answered where it is the service's and within its bound (the
/// answer's disk of the ID, its last where it lists the ID twice). Returns what a refusal says
/// of a signature out of its bound.
Text SignDisk(const DiskCopy& change, const Disk& from, Disk& onto, const Computer* answered) {
  const std::uint32_t own = onto.NTSignature;
  if (change.Signature == NtSignatureMode::NT_SIGNATURE_COPY)
    onto.NTSignature = from.NTSignature;
  const Disk* there = nullptr;
  for (const auto& each : answered ? answered->Disks : std::vector<std::shared_ptr<Disk>>()) {
    if (each && each->ID == onto.ID)
      there = each.get();
  }
  if (!there)
    return {};
  const DiskScope scope{.Answered = *answered,
                        .SourceSignature = from.NTSignature,
                        .OwnSignature = own,
                        .Asked = {.Signature = change.Signature}};
  return TakeDiskChoices(change.MbrOnly ? std::span<const Choice>(MbrCopied) : Copied, onto, *there,
                         scope);
}

/// Of the volumes copied that no volume laid on the target stands for, by their sizes, the spaces
/// of the target of those sizes that the answer holds without a volume.
Text CopiesCleared(const Computer* answered, std::uint32_t target,
                   const std::vector<SpacePtr>& copied, const std::vector<SpacePtr>& laid) {
  std::vector<SpacePtr> unlaid = copied;
  for (const SpacePtr& space : laid) {
    const auto same = std::ranges::find_if(
        unlaid, [&](const SpacePtr& each) { return each->Size == space->Size; });
    if (same != unlaid.end())
      unlaid.erase(same);
  }
  Text told;
  for (const auto& group :
       answered ? answered->Groups : std::vector<std::shared_ptr<DiskGroup>>()) {
    for (const auto& space : group ? group->Spaces : std::vector<SpacePtr>()) {
      if (!space || space->SpaceVolume || space->SubDisks.empty() || !space->SubDisks.front() ||
          space->SubDisks.front()->DiskID != target)
        continue;
      const auto copy = std::ranges::find_if(
          unlaid, [&](const SpacePtr& each) { return each->Size == space->Size; });
      if (copy == unlaid.end())
        continue;
      told += Format(Msg::NewViewCopyCleared, space->ID, (*copy)->SpaceVolume->Strid);
      unlaid.erase(copy);
    }
  }
  return told;
}

}  // namespace

const std::span<const Choice> Detail::CopyChoices = Copied;
const std::span<const Choice> Detail::MbrCopyChoices = MbrCopied;

namespace {

/// Of copies that together are larger than their disk, the one that grew most beyond its source,
/// named with its size and the size implied: its source's, or, where the service may resize
/// the copies, at most what the disk leaves it beside the others.
Text LargestCopy(const std::vector<SpacePtr>& copied, const std::vector<SpacePtr>& laid,
                 bool mayResize, std::uint64_t diskSize) {
  std::size_t grown = laid.size();
  std::uint64_t most = 0;
  std::uint64_t all = 0;
  for (std::size_t i = 0; i < laid.size(); ++i) {
    all += laid[i]->Size;
    if (laid[i]->Size > copied[i]->Size && laid[i]->Size - copied[i]->Size > most) {
      most = laid[i]->Size - copied[i]->Size;
      grown = i;
    }
  }
  if (grown == laid.size())
    return {};
  const Space& copy = *laid[grown];
  const std::uint64_t others = all - copy.Size;
  if (mayResize)
    return Format(Msg::NewViewCopyLargerThanRoom, SpaceName(copy, Side::Target), copy.Size,
                  others < diskSize ? diskSize - others : 0);
  return Format(Msg::NewViewCopyLargerThanSource, SpaceName(copy, Side::Target), copy.Size,
                copied[grown]->Size);
}

}  // namespace

namespace {

/// Whether the answer lays on the target as many volumes as the source disk holds, within the
/// disk; what a refusal says where it does not, else nothing.
Text CopiesOutOfDisk(const Computer* answered, const DiskCopy& change, const Disk& from,
                     const Disk& onto, const std::vector<SpacePtr>& copied,
                     const std::vector<SpacePtr>& laid) {
  if (laid.size() != copied.size())
    return Format(Msg::NewViewCopyLayout, laid.size(), onto.NtNumber, onto.ID, from.NtNumber,
                  from.ID, copied.size()) +
           CopiesCleared(answered, change.Target, copied, laid);
  std::uint64_t used = 0;
  for (const SpacePtr& space : laid)
    used += space->Size;
  if (used > onto.Size)
    return Format(Msg::NewViewCopyOverflow, used, onto.NtNumber, onto.ID, onto.Size) +
           LargestCopy(copied, laid, change.MayResize, onto.Size);
  return {};
}

/// The target disk cleared for the copies: what it held is gone, into `freed`, and it takes the
/// source disk's scheme, MBR and group's scheme. Returns the group that lists it.
DiskGroup* ClearTarget(Computer& target, Disk& onto, const Computer& source, const Disk& from,
                       Room& freed) {
  for (const SpacePtr& space : VolumesOn(&target, onto.ID))
    AddPieces(freed, *space, onto.ID);
  RemoveSpacesOn(target, onto.ID, false);
  onto.BaseSchema = from.BaseSchema;
  onto.HasMbr = from.HasMbr;
  CopyToGroups(target, onto);
  DiskGroup* group = GroupListing(target, onto.ID);
  const DiskGroup* fromGroup = nullptr;
  for (const auto& each : source.Groups) {
    if (each && ListsDisk(*each, from.ID))
      fromGroup = each.get();
  }
  if (group && fromGroup)
    group->Scheme = fromGroup->Scheme;
  return group;
}

/// Each volume copied into the group of the target disk, where the answer lays it and with the
/// choices that it takes, and the free room of the target then all of its room that no copy
/// takes. Returns what a refusal says of the first bound that the answer breaks, else nothing.
Text LayCopies(const View& sent, const View& answered, const DiskCopy& change, const Disk& onto,
               const std::vector<SpacePtr>& copied, const std::vector<SpacePtr>& laid,
               Computer& target, DiskGroup* group, const Room& freed) {
  Room taken;
  for (std::size_t i = 0; i < copied.size() && group; ++i) {
    // Its strid, GUID, device path and where it starts are the service's; the rest the source's.
    SpacePtr copy = Copy(copied[i]);
    LayCopy(*copy, *laid[i], change, taken);
    copy->ID = IdFor(sent.Target.get(), *laid[i]);
    if (answered.Target && sent.Target) {
      const ChoiceScope scope{.Sent = *sent.Target,
                              .Answered = *answered.Target,
                              .Answer = *laid[i],
                              .Disk = change.Target,
                              .SectorSize = onto.SectorSize,
                              .Asked = {.MayResize = change.MayResize}};
      if (Text out = TakeChoices(Copied, *copy, scope); !out.empty())
        return out;
    }
    Insert(*group, std::move(copy));
  }
  if (!answered.Target || !sent.Target)
    return {};
  LayFreeRoom(target, *sent.Target, *answered.Target, change.Target, freed, taken, Copied);
  Settle(target, *answered.Target, change.Target);
  return {};
}

}  // namespace

Expectation ExpectationOf(const View& sent, const View& answered, const DiskCopy& change) {
  Expectation expected{.Asked = ChangeAsked(&sent, change),
                       .Lines = {"CopyDisk " + Decimal(change.Source) + " " +
                                 Decimal(change.Target) + (change.MbrOnly ? " mbr" : "")},
                       .Implied = CopyOf(sent)};
  const Computer* source = sent.Source ? sent.Source.get() : sent.Target.get();
  const Disk* from = FindDisk(source, change.Source);
  if (!from)
    return Broken(std::move(expected), Format(Msg::NewViewCopyUnknownDisk, change.Source));
  Computer* target = expected.Implied->Target.get();
  Disk* onto = FindDisk(target, change.Target);
  if (!onto)
    return Broken(std::move(expected), Format(Msg::NewViewCopyUnknownDisk, change.Target));
  if (change.MbrOnly) {
    if (Text out = SignDisk(change, *from, *onto, answered.Target.get()); !out.empty())
      return Broken(std::move(expected), std::move(out));
    CopyToGroups(*target, *onto, answered.Target.get());
    return expected;
  }
  const std::vector<SpacePtr> copied = VolumesOn(source, from->ID);
  const std::vector<SpacePtr> laid = VolumesOn(answered.Target.get(), change.Target);
  if (Text out = CopiesOutOfDisk(answered.Target.get(), change, *from, *onto, copied, laid);
      !out.empty())
    return Broken(std::move(expected), std::move(out));
  // A copy that lays what it should is then held to its signature.
  if (Text out = SignDisk(change, *from, *onto, answered.Target.get()); !out.empty())
    return Broken(std::move(expected), std::move(out));
  // The target holds what the source holds, and what it held is gone.
  Room freed;
  DiskGroup* group = ClearTarget(*target, *onto, *source, *from, freed);
  if (Text out = LayCopies(sent, answered, change, *onto, copied, laid, *target, group, freed);
      !out.empty())
    return Broken(std::move(expected), std::move(out));
  return expected;
}

}  // namespace DiskManagement
