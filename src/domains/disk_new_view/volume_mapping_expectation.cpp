#include <algorithm>
#include <map>
#include <optional>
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

/// A mapping leaves which space each source goes to, and, of a volume that it lays into free
/// room, where it starts and its size, no less than the bytes that its source uses; besides, what
/// a put with nothing asked leaves (OntoChoices, IntoChoices).
constexpr Choice Mapping[] = {{Chosen::TargetSpaceId, Bound::ByPlace},
                              {Chosen::Start, Bound::InsideItsRoom},
                              {Chosen::Size, Bound::NoLessThanUsed},
                              {Chosen::FreeRoom, Bound::CoversTheRoom}};

/// How a refusal names a context of the mapping, by its place.
Text ContextNamed(std::size_t checkpoint, std::size_t context) {
  return Format(Msg::NewViewContextOf, context + 1, checkpoint + 1);
}

/// The room that a volume mapped into free room takes its place in: the free space that its
/// context names, else the stretch of the free room sent that holds its piece; none where the
/// piece lies outside the free room sent.
std::optional<std::pair<std::uint64_t, std::uint64_t>> RoomOf(const Computer& sent,
                                                              const Context& context,
                                                              const SubDisk& piece) {
  const SpacePtr named = context.TargetSpaceId ? OneSpace(&sent, *context.TargetSpaceId) : nullptr;
  if (named && !named->SpaceVolume && named->SubDisks.size() == 1 && named->SubDisks.front()) {
    const SubDisk& room = *named->SubDisks.front();
    return std::pair{room.Start, room.Start + room.Size};
  }
  for (const auto& stretch : FreeOn(sent, piece.DiskID)) {
    if (stretch.first <= piece.Start && piece.Start + piece.Size <= stretch.second)
      return stretch;
  }
  return std::nullopt;
}

/// Where a mapping may lay a volume into free room (InsideItsRoom, NoLessThanUsed): one piece in
/// the room that its context names (RoomOf), no larger than its source and no smaller than the
/// bytes that its source uses; where the kind leaves its start and its size to the service, on a
/// sector boundary of its disk and whole sectors, else at the start of its room and of its
/// source's size as far as the room goes. That it lies over no other space, the validity of the
/// view answered holds. Gives `laid` the piece that the change implies; returns what a refusal
/// says of the first bound that the answer breaks, else nothing.
Text OutsideItsRoom(const Computer& sent, const Context& context, const Space& placed,
                    const Space& source, SubDisk& laid) {
  const std::uint32_t result = *context.ResultPartitionId;
  const Text& strid = placed.SpaceVolume->Strid;
  const SubDisk* piece = placed.SubDisks.size() == 1 ? placed.SubDisks.front().get() : nullptr;
  const auto room = piece ? RoomOf(sent, context, *piece) : std::nullopt;
  const bool sized = Leaves(Mapping, Chosen::Size);
  if (!room || (sized && piece->Size > source.Size))
    return Format(Msg::NewViewMappedOutside, result, strid, FirstPieceOf(placed),
                  Format(Msg::NewViewSourceSize, source.Size));
  // Where it starts and its size are the service's as the kind's choices say; else it takes
  // the start of its room, and its source's size as far as the room goes.
  const std::uint64_t start = Leaves(Mapping, Chosen::Start) ? piece->Start : room->first;
  const std::uint64_t left = room->second - start;
  laid = {.DiskID = piece->DiskID,
          .Start = start,
          .Size = sized ? piece->Size : std::min(source.Size, left)};
  // It holds what its source uses, or the change should have failed.
  const std::uint64_t used = UsedBytes(source);
  if (left < used || laid.Size < used)
    return Format(Msg::NewViewLaidBelowUsed, result, strid, piece->Size, used,
                  left < used ? Format(Msg::NewViewRoomBelowUsed, left) : Text());
  // That it lies on whole sectors of its disk, the description of every view holds.
  return {};
}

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

namespace {

/// The plan's line of a mapping: each source in its place, to the result of each of its contexts.
std::string MappingLine(const VolumeAutomapping& change,
                        const std::vector<std::optional<std::uint32_t>>& sources) {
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
  return line;
}

/// What the contexts of a mapping lay into the view expected, one by one, and the room that they
/// take, which is laid anew once they all are.
struct Laying {
  const View& Sent;
  const View& Answered;
  const VolumeAutomapping& Change;
  Computer& Target;
  std::set<std::uint32_t> Disks;
  std::map<std::uint32_t, Room> Taken;

  /// Where the service's choices for the volume that the answer lays in `placed` are measured.
  ChoiceScope ScopeOf(const Space& placed, std::uint32_t disk, bool laidNew) const {
    return {.Sent = *Sent.Target,
            .Answered = *Answered.Target,
            .Answer = placed,
            .Disk = disk,
            .SectorSize = SectorSizeOf(*Sent.Target, disk),
            .New = laidNew};
  }
};

/// Mapped over a volume of the target, in its place, only where the request allows it: else the
/// volume is a new one, laid into free room, and what the target holds stays. A put onto it, with
/// nothing asked.
Text MapOnto(Laying& laying, const Space& placed, const Space& source, const Space& existing,
             const std::optional<std::uint32_t>& from, std::uint32_t result) {
  const Text& strid = placed.SpaceVolume->Strid;
  if (!laying.Change.Options.AllowMapToExistingVolumes)
    return Format(Msg::NewViewMappedOntoExisting, Decimal(*from), strid, result);
  if (existing.SubDisks.empty() || !existing.SubDisks.front())
    return {};
  SpacePtr made = PutOnto(existing, source, std::nullopt, std::nullopt);
  made->ID = IdFor(laying.Sent.Target.get(), placed);
  // It holds what its source uses, or the change should have failed.
  if (const std::uint64_t used = UsedBytes(source); made->Size < used)
    return Format(Msg::NewViewLaidBelowUsed, result, strid, placed.Size, used,
                  Format(Msg::NewViewTargetBelowUsed, made->Size));
  const std::uint32_t disk = made->SubDisks.front()->DiskID;
  if (Text out = TakeChoices(OntoChoices, *made, laying.ScopeOf(placed, disk, false)); !out.empty())
    return out;
  laying.Disks.insert(disk);
  ReplaceSpace(laying.Target, existing.ID, made);
  return {};
}

/// Made in free room of the target, in one stretch of it, no larger than its source: a put into
/// that free room, with nothing asked.
Text MapInto(Laying& laying, const Context& context, const Space& placed, const Space& source) {
  const Computer& sent = *laying.Sent.Target;
  SubDisk laid;
  if (Text out = OutsideItsRoom(sent, context, placed, source, laid); !out.empty())
    return out;
  SpacePtr like;
  for (const SpacePtr& space : SpacesOf(sent)) {
    if (!like && !space->SpaceVolume && LiesOn(*space, laid.DiskID))
      like = space;
  }
  if (!like)
    return {};
  SpacePtr made = PutInto(*like, source, IdFor(&sent, placed), laid, std::nullopt);
  if (Text out = TakeChoices(IntoChoices, *made, laying.ScopeOf(placed, laid.DiskID, true));
      !out.empty())
    return out;
  laying.Taken[laid.DiskID].emplace_back(laid.Start, laid.Start + laid.Size);
  laying.Disks.insert(laid.DiskID);
  if (DiskGroup* group = GroupListing(laying.Target, laid.DiskID))
    Insert(*group, std::move(made));
  return {};
}

/// Lays what context `c` of checkpoint `i`, whose source is `from` by its place, maps; returns
/// what a refusal says of the first bound that its answer breaks, else nothing.
Text MapContext(Laying& laying, std::size_t i, std::size_t c, const Context& context,
                const std::optional<std::uint32_t>& from) {
  // Where each source goes is the service's only where the kind leaves it; else no context
  // names a target.
  if (!Leaves(Mapping, Chosen::TargetSpaceId)) {
    if (const auto target =
            context.TargetSpaceId ? context.TargetSpaceId : context.ResultPartitionId)
      return Format(Msg::NewViewTargetNotChosen, ContextNamed(i, c), *target);
    return {};
  }
  if (!context.ResultPartitionId)
    return {};
  const std::uint32_t result = *context.ResultPartitionId;
  Text broken;
  const SpacePtr placed = ResultOf(laying.Answered, result, broken);
  if (!placed)
    return broken;
  // What is mapped is the source's content: a source that the view sent does not hold leaves
  // nothing to hold the volume to.
  Text held;
  const SpacePtr source = SourceIn(laying.Sent, from, held);
  if (!source)
    return Format(Msg::NewViewSourceNotFound, ContextNamed(i, c), result,
                  from ? Decimal(*from) : std::string("nothing"), held);
  const SpacePtr existing = VolumeOfStrid(laying.Sent.Target.get(), placed->SpaceVolume->Strid);
  if (Text off = OffTarget(laying.Sent, context, *placed, existing.get()); !off.empty())
    return off;
  return existing ? MapOnto(laying, *placed, *source, *existing, from, result)
                  : MapInto(laying, context, *placed, *source);
}

}  // namespace

Expectation ExpectationOf(const View& sent, const View& answered, const VolumeAutomapping& change) {
  Expectation expected{.Asked = ChangeAsked(&sent, change), .Implied = CopyOf(sent)};
  const PlacedSources placed = PlaceSources(sent, change.Sources, {&change.Volumes, &change.Mbrs},
                                            {"volumesCheckpoints", "mbrCheckpoints"});
  expected.Lines = {MappingLine(change, placed.Places[0])};
  if (!placed.Broken.empty())
    return Broken(std::move(expected), placed.Broken);
  if (!sent.Target || !answered.Target)
    return expected;
  Laying laying{
      .Sent = sent, .Answered = answered, .Change = change, .Target = *expected.Implied->Target};
  for (std::size_t i = 0; i < change.Volumes.size(); ++i) {
    const auto& contexts = change.Volumes[i].Contexts;
    for (std::size_t c = 0; c < contexts.size(); ++c) {
      if (!contexts[c])
        continue;
      if (Text out = MapContext(laying, i, c, *contexts[c], placed.Places[0][i]); !out.empty())
        return Broken(std::move(expected), std::move(out));
    }
  }
  for (const std::uint32_t disk : laying.Disks) {
    LayFreeRoom(laying.Target, *sent.Target, *answered.Target, disk, {}, laying.Taken[disk],
                Mapping);
    Settle(laying.Target, *answered.Target, disk);
  }
  return expected;
}

}  // namespace DiskManagement
