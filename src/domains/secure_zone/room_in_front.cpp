#include "domains/secure_zone/room_in_front.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "domains/disk_new_view/error_codes.h"
#include "domains/secure_zone/hsz_planning.h"
#include "domains/secure_zone/hsz_support.h"
#include "messages/disk_hsz.h"

namespace DiskManagement {
namespace {

/// The space as a refusal names it: the zone, or a volume by its strid, with its number.
std::u16string Describe(const ModelSpace& space, bool isZone) {
  if (isZone)
    return Format(Msg::HszZoneInPlan, space.Id());
  return Format(Msg::HszVolumeInPlan, space.Strid(), space.Id());
}

[[noreturn]] void Stop(std::u16string_view text,
                       Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  throw StoppedStep{Common::Error(Code::NewViewContradicted, text, where)};
}

}  // namespace

RoomInFront FindRoomInFront(std::span<const ModelSpace> spaces, std::size_t at,
                            std::size_t revisions, bool isZone) {
  const RoomBefore room = FreeRoomBefore(spaces, at);
  if (room.Bytes == 0)
    return {};
  const ModelSpace next = *FreeSpaceBefore(spaces, at);
  const ModelSpace& moving = spaces[at];
  const std::uint64_t nextRoom = next.Room();
  if (nextRoom == 0)
    Stop(Format(Msg::HszFreeSpaceInFrontEmpty, next.Id(), Describe(moving, isZone), room.Bytes));
  if (revisions > 0) {
    // A disk that tells no sector counts in bytes.
    const std::uint64_t sector = std::max<std::uint64_t>(next.Sector(), 1);
    if (const std::uint64_t half = room.Bytes / sector / 2 * sector; nextRoom < half)
      Stop(Format(Msg::HszRoomInFrontSplit, revisions, Describe(moving, isZone), room.Bytes,
                  next.Id(), nextRoom, half));
  }
  if (revisions >= MaxRevisionsOfAMove)
    Stop(Format(Msg::HszMoveWithoutEnd, room.Bytes, Describe(moving, isZone), revisions));
  return {next, room.Bytes};
}

RoomInFront FindRoomInFront(const DiskModel& view, std::span<const std::shared_ptr<Space>> spaces,
                            std::size_t at, std::size_t revisions) {
  std::vector<ModelSpace> listed;
  for (const auto& space : spaces) {
    const auto found = space ? view.Layout().SpaceOfId(space->ID) : std::nullopt;
    if (!found)
      throw Common::Error(Code::BadView, Msg::HszBadView);
    listed.push_back(*found);
  }
  return FindRoomInFront(listed, at, revisions);
}

void StopAtEmptyLastSpace(const ModelSpace& last, std::uint64_t room, Common::ErrorLocation where) {
  Stop(Format(Msg::HszLastFreeSpaceEmpty, last.Id(), room), where);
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
