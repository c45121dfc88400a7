#include "domains/secure_zone/room_in_front.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "domains/disk_new_view/disk_reckoning.h"
#include "domains/disk_new_view/error_codes.h"
#include "domains/secure_zone/disk_helper.h"
#include "domains/secure_zone/hsz_planning.h"
#include "domains/secure_zone/hsz_support.h"
#include "messages/disk_hsz.h"

namespace DiskManagement {
namespace {

/// The space as a refusal names it: the zone, or a volume by its strid, with its number.
std::u16string Describe(const Space& space, const Space* zone) {
  if (&space == zone)
    return Format(Msg::HszZoneInPlan, space.ID);
  return Format(Msg::HszVolumeInPlan, GetVolumeStrid(space), space.ID);
}

[[noreturn]] void Stop(std::u16string_view text,
                       Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  throw StoppedStep{Common::Error(Code::NewViewContradicted, text, where)};
}

}  // namespace

RoomInFront FindRoomInFront(const DiskModel& view, std::span<const std::shared_ptr<Space>> spaces,
                            std::size_t at, std::size_t revisions, const Space* zone) {
  return FindRoomInFront([&view](const Space& free) { return view.SectorOf(free); }, spaces, at,
                         revisions, zone);
}

RoomInFront FindRoomInFront(const std::function<std::uint64_t(const Space&)>& sectorOf,
                            std::span<const std::shared_ptr<Space>> spaces, std::size_t at,
                            std::size_t revisions, const Space* zone) {
  const RoomBefore room = FreeRoomBefore(spaces, at);
  if (room.Bytes == 0)
    return {};
  const auto next = FreeSpaceBefore(spaces, at);
  const Space& moving = *spaces[at];
  const std::uint64_t nextRoom = RoomOf(*next);
  if (nextRoom == 0)
    Stop(Format(Msg::HszFreeSpaceInFrontEmpty, next->ID, Describe(moving, zone), room.Bytes));
  if (revisions > 0) {
    // A disk that tells no sector counts in bytes.
    const std::uint64_t sector = std::max<std::uint64_t>(sectorOf(*next), 1);
    if (const std::uint64_t half = room.Bytes / sector / 2 * sector; nextRoom < half)
      Stop(Format(Msg::HszRoomInFrontSplit, revisions, Describe(moving, zone), room.Bytes, next->ID,
                  nextRoom, half));
  }
  if (revisions >= MaxRevisionsOfAMove)
    Stop(Format(Msg::HszMoveWithoutEnd, room.Bytes, Describe(moving, zone), revisions));
  return {next, room.Bytes};
}

void StopAtEmptyLastSpace(const Space& last, std::uint64_t room, Common::ErrorLocation where) {
  Stop(Format(Msg::HszLastFreeSpaceEmpty, last.ID, room), where);
}

Common::Error SayWhatWasPlanned(const StoppedStep& stopped, std::string_view plan,
                                std::size_t planBegun) {
  const std::u16string refusal(stopped.Refusal.GetText());
  // A plan is lines, each ended by a line feed: those that this plan wrote are told in turn.
  const std::string_view planned = plan.substr(std::min(planBegun, plan.size()));
  std::string told;
  for (std::size_t from = 0; from < planned.size();) {
    const std::size_t end = std::min(planned.find('\n', from), planned.size());
    told += (told.empty() ? "" : "; ") + std::string(planned.substr(from, end - from));
    from = end + 1;
  }
  const std::u16string text = told.empty()
                                  ? Format(Msg::HszPlanStoppedEmpty, refusal)
                                  : Format(Msg::HszPlanStopped, refusal, Common::Utf8ToUtf16(told));
  return Common::Error(stopped.Refusal.GetCode(), text, stopped.Refusal.GetLocation());
}

}  // namespace DiskManagement
