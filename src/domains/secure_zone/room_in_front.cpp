#include "domains/secure_zone/room_in_front.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "domains/disk_new_view/error_codes.h"
#include "domains/secure_zone/hsz_planning.h"
#include "messages/disk_hsz.h"

namespace DiskManagement {
namespace {

/// The space as a refusal names it: the zone, or a volume by its strid, with its number.
std::u16string Describe(const ModelSpace& space, bool isZone) {
  if (isZone)
    return Format(Msg::HszZoneInPlan, space.Id());
  return Format(Msg::HszVolumeInPlan, space.Strid(), space.Id());
}

/// The free piece of bytes that ends where `piece` starts on its disk; none where none does. A
/// free piece of 0 bytes there holds no room, and the room goes on in front of it.
std::optional<ModelPiece> PieceOfBytesInFront(const ModelMachine& machine,
                                              const ModelPiece& piece) {
  for (const ModelSpace& space : machine.Spaces()) {
    if (space.IsVolume())
      continue;
    for (const ModelPiece& free : space.Pieces()) {
      if (free.DiskId == piece.DiskId && free.Size > 0 && free.End() == piece.Start)
        return free;
    }
  }
  return std::nullopt;
}

/// The ID of the free space that holds the piece: the last listed, as the free piece in front is.
std::uint32_t FreeSpaceOf(const ModelMachine& machine, const ModelPiece& piece) {
  std::uint32_t id = 0;
  for (const ModelSpace& space : machine.Spaces()) {
    if (!space.IsVolume() && std::ranges::find(space.Pieces(), piece) != space.Pieces().end())
      id = space.Id();
  }
  return id;
}

[[noreturn]] void Stop(std::u16string_view text,
                       Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  throw StoppedStep{Common::Error(Code::NewViewContradicted, text, where)};
}

}  // namespace

RoomInFront FindRoomInFront(const ModelMachine& machine, const ModelSpace& moving,
                            const MoveOverRoom& move) {
  if (moving.Pieces().empty())
    return {};
  const ModelPiece& piece = moving.Pieces().front();
  const std::optional<ModelPiece> next = machine.FreePieceInFront(piece);
  if (!next)
    return {};
  // Each free piece of bytes starts before its end, where the one behind it starts, so the walk
  // ends.
  std::uint64_t room = 0;
  for (std::optional<ModelPiece> free = PieceOfBytesInFront(machine, piece); free;
       free = PieceOfBytesInFront(machine, *free))
    room += free->Size;
  if (room == 0)
    return {};
  const std::uint32_t nextSpace = FreeSpaceOf(machine, *next);
  if (next->Size == 0 && move.Asked)
    Stop(Format(Msg::HszFreeSpaceInFrontEmpty, nextSpace, Describe(moving, move.IsZone), room));
  if (move.Revisions > 0) {
    // A disk that tells no sector counts in bytes.
    const std::optional<ModelDisk> disk = machine.DiskOfId(piece.DiskId);
    const std::uint64_t sector = std::max<std::uint64_t>(disk ? disk->Sector() : 0, 1);
    if (const std::uint64_t half = room / sector / 2 * sector; next->Size < half)
      Stop(Format(Msg::HszRoomInFrontSplit, move.Revisions, Describe(moving, move.IsZone), room,
                  nextSpace, next->Size, half));
  }
  if (move.Asked && move.Revisions >= MaxRevisionsOfAMove)
    Stop(Format(Msg::HszMoveWithoutEnd, room, Describe(moving, move.IsZone), move.Revisions));
  return {next, room};
}

RoomInFront ReadRoomInFront(const ModelMachine& machine, const ModelSpace& space) {
  return FindRoomInFront(machine, space, {.Asked = false});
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
