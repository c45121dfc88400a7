#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "base/common/format.h"
#include "domains/disk_new_view/change_asked.h"
#include "domains/disk_new_view/change_expectation.h"
#include "domains/disk_new_view/mapped_sources.h"
#include "domains/disk_new_view/room_and_pieces.h"
#include "domains/disk_new_view/service_choices.h"
#include "messages/disk_new_view.h"

// Volumes mapped by the disk manager itself, onto volumes of the target or into its free room.

namespace DiskManagement {

using namespace Detail;
using Common::Format;

namespace {

/// A mapping leaves which space each source goes to, and where a new volume starts and its size
/// within the free room; besides, what a put with nothing asked leaves (OntoChoices, IntoChoices).
constexpr Choice Mapping[] = {{Chosen::TargetSpaceId, Bound::ByPlace},
                              {Chosen::Start, Bound::InsideItsRoom},
                              {Chosen::Size, Bound::InsideItsRoom},
                              {Chosen::FreeRoom, Bound::CoversTheRoom}};

/// Where a context of a mapping names the space of the view sent that it maps onto, its result
/// is that space's volume, or a new volume inside that free space; what breaks that, if anything.
Text OffTarget(const View& sent, const Context& context, const Space& placed,
               const Space* existing) {
  if (!context.TargetSpaceId || !context.ResultPartitionId)
    return {};
  const std::uint32_t result = *context.ResultPartitionId;
  const Text& strid = placed.SpaceVolume->Strid;
  const SpacePtr onto = OneSpace(sent.Target.get(), *context.TargetSpaceId);
  if (!onto || onto->SubDisks.empty() || !onto->SubDisks.front())
    return Format(Msg::NewViewMappedOntoNothing, result, strid, *context.TargetSpaceId);
  if (onto->SpaceVolume)
    return existing && existing->ID == onto->ID
               ? Text()
               : Format(Msg::NewViewResultOther, result, strid, onto->ID, onto->SpaceVolume->Strid);
  if (existing)
    return Format(Msg::NewViewResultNotNew, result, strid);
  const SubDisk& room = *onto->SubDisks.front();
  const SubDisk* piece = placed.SubDisks.size() == 1 ? placed.SubDisks.front().get() : nullptr;
  const bool inside = onto->SubDisks.size() == 1 && piece && piece->DiskID == room.DiskID &&
                      piece->Start >= room.Start && piece->Size <= room.Size &&
                      piece->Start - room.Start <= room.Size - piece->Size;
  return inside ? Text()
                : Format(Msg::NewViewResultOutside, result, onto->ID, room.DiskID, room.Start,
                         room.Start + room.Size, FirstPieceOf(placed));
}

}  // namespace

const std::span<const Choice> Detail::VolumeMappingChoices = Mapping;

Expectation ExpectationOf(const View& sent, const View& answered, const VolumeAutomapping& change) {
  Expectation expected{.Asked = ChangeAsked(&sent, change), .Implied = CopyOf(sent)};
  const PlacedSources placed = PlaceSources(sent, change.Sources, {&change.Volumes, &change.Mbrs},
                                            {"volumesCheckpoints", "mbrCheckpoints"});
  const auto& sources = placed.Places[0];
  std::string line = "AutomapVolumes";
  for (std::size_t i = 0; i < change.Volumes.size(); ++i) {
    const auto& contexts = change.Volumes[i].Contexts;
    if (contexts.empty())
      line += Mapped(sources[i], std::nullopt);
    for (const auto& context : contexts) {
      if (context)
        line += Mapped(sources[i], context->ResultPartitionId);
    }
  }
  expected.Lines = {line};
  if (!placed.Broken.empty())
    return Broken(std::move(expected), placed.Broken);
  if (!sent.Target || !answered.Target)
    return expected;
  Computer& target = *expected.Implied->Target;
  const Computer& now = *answered.Target;
  std::set<std::uint32_t> disks;
  std::map<std::uint32_t, Room> taken;
  const auto scope = [&](const Space& placed, std::uint32_t disk, bool laidNew) {
    return ChoiceScope{.Sent = *sent.Target,
                       .Answered = now,
                       .Answer = placed,
                       .Disk = disk,
                       .SectorSize = SectorSizeOf(*sent.Target, disk),
                       .New = laidNew};
  };
  for (std::size_t i = 0; i < change.Volumes.size(); ++i) {
    for (const auto& context : change.Volumes[i].Contexts) {
      if (!context || !context->ResultPartitionId)
        continue;
      Text broken;
      const SpacePtr placed = ResultOf(answered, *context->ResultPartitionId, broken);
      if (!placed)
        return Broken(std::move(expected), broken);
      const std::optional<std::uint32_t>& from = sources[i];
      const SpacePtr source = from ? OneSpace(sent.Source.get(), *from) : nullptr;
      const Text& strid = placed->SpaceVolume->Strid;
      const SpacePtr existing = VolumeOfStrid(sent.Target.get(), strid);
      if (const Text off = OffTarget(sent, *context, *placed, existing.get()); !off.empty())
        return Broken(std::move(expected), off);
      SpacePtr made;
      if (existing) {
        // Mapped over a volume of the target, in its place, only where the request allows it: else
        // the volume is a new one, laid into free room, and what the target holds stays.
        if (!change.Options.AllowMapToExistingVolumes)
          return Broken(std::move(expected),
                        Format(Msg::NewViewMappedOntoExisting, from ? Decimal(*from) : "?", strid,
                               *context->ResultPartitionId));
        if (existing->SubDisks.empty() || !existing->SubDisks.front())
          continue;
        // A put onto it, with nothing asked.
        made = PutOnto(*existing, source ? *source : *existing, std::nullopt, std::nullopt);
        made->ID = IdFor(sent.Target.get(), *placed);
        const std::uint32_t disk = made->SubDisks.front()->DiskID;
        if (Text out = TakeChoices(OntoChoices, *made, scope(*placed, disk, false)); !out.empty())
          return Broken(std::move(expected), std::move(out));
        disks.insert(disk);
        ReplaceSpace(target, existing->ID, made);
        continue;
      } else {
        // Made in free room of the target, at most of the source's size.
        const SubDisk* piece =
            placed->SubDisks.size() == 1 ? placed->SubDisks.front().get() : nullptr;
        const Room room = piece ? FreeOn(*sent.Target, piece->DiskID) : Room();
        const bool inside =
            piece && std::ranges::any_of(room, [&](const auto& stretch) {
              return stretch.first <= piece->Start && piece->Start + piece->Size <= stretch.second;
            });
        if (!inside || (source && piece->Size > source->Size))
          return Broken(std::move(expected),
                        Format(Msg::NewViewMappedOutside, *context->ResultPartitionId, strid,
                               FirstPieceOf(*placed),
                               source ? Format(Msg::NewViewSourceSize, source->Size) : Text()));
        SpacePtr like;
        ForEachSpace(*sent.Target, [&](const SpacePtr& space, const DiskGroup&) {
          if (!like && !space->SpaceVolume && LiesOn(*space, piece->DiskID))
            like = space;
        });
        if (!like)
          continue;
        // A put into that free room, with nothing asked.
        made = PutInto(*like, source ? *source : *placed, IdFor(sent.Target.get(), *placed), *piece,
                       std::nullopt);
        if (Text out = TakeChoices(IntoChoices, *made, scope(*placed, piece->DiskID, true));
            !out.empty())
          return Broken(std::move(expected), std::move(out));
        taken[piece->DiskID].emplace_back(piece->Start, piece->Start + piece->Size);
      }
      const std::uint32_t disk = made->SubDisks.front()->DiskID;
      disks.insert(disk);
      if (DiskGroup* group = GroupListing(target, disk))
        Insert(*group, std::move(made));
    }
  }
  for (const std::uint32_t disk : disks) {
    LayFreeRoom(target, *sent.Target, now, disk, {}, taken[disk], Mapping);
    Settle(target, now, disk);
  }
  return expected;
}

}  // namespace DiskManagement
