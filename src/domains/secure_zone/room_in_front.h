#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/common/error_location.h"
#include "domains/disk_new_view/model_layout.h"

// The free room right in front of a space that moves towards the start of its disk over it: a
// volume that moves to the start of its room, and the zone that grows. A revision counts its
// offset from the start of the one free space right in front, so a move takes that free space a
// revision at a time, and ends only where the disk manager leaves it more to take each time. The
// documents bound its split (docs/wire.md, the secure zone): once a revision has moved the space
// to the start of the free space in front (an offset of 0), the free space then right in front
// holds at least half of the room still there, in whole sectors of the disk, rounded down. So no
// move takes more than MaxRevisionsOfAMove revisions: the first; then at most 63 that each take
// half of the sectors left of a room that 64 bits count, where a sector is 2 bytes or more; and at
// most three for a room of less than two sectors, which the disk manager parts at sector
// boundaries alone. (A sector of 1 byte takes 64 halvings and a last byte: fewer.)

namespace DiskManagement {

inline constexpr std::size_t MaxRevisionsOfAMove = 67;

/// The free room right in front of a space, however the disk manager split it.
struct RoomInFront {
  /// The free piece right in front, on the disk of the space's first piece, from whose start the
  /// next revision counts; none where no free room lies in front.
  std::optional<ModelPiece> Next;
  /// All the free room right in front: the free pieces that each end where the one behind them
  /// starts, a piece of 0 bytes passed over.
  std::uint64_t Bytes = 0;
};

/// Of a move towards the start of the disk over the room in front of a space.
struct MoveOverRoom {
  /// The revisions made so far, each to the start of the free space in front.
  std::size_t Revisions = 0;
  /// Whether the space that moves is the zone, which the refusals name so.
  bool IsZone = false;
  /// Whether a revision to the start of the free piece in front is to be asked next. A move that
  /// learns that only from where the free piece in front starts (the recovery's move to a start)
  /// reads the room first and stops a move that cannot go on in its own words.
  bool Asked = true;
};

/// The room in front of `moving`, a space of the machine, read from the free pieces of the disk
/// that its first piece lies on: a revision counts its offset from the free piece that ends where
/// the space starts, whatever the order in which its group lists its spaces (a dynamic group
/// lists them in no order of starts, and may gather several stretches of a disk in one free
/// space). A step that the documents leave without an end throws a StoppedStep (hsz_planning.h),
/// before it is asked: after a revision, a free piece right in front that holds less than half of
/// the room there, in whole sectors of its disk; and, where a revision over the room is asked, a
/// free piece of 0 bytes right in front of further room, which no offset can move past, or a move
/// that has made MaxRevisionsOfAMove revisions already. A space of no pieces has no room in front.
RoomInFront FindRoomInFront(const ModelMachine& machine, const ModelSpace& moving,
                            const MoveOverRoom& move);

/// The room in front of the space as FindRoomInFront reads it, for a planner that counts that room,
/// or an offset from the free piece right in front, rather than moves over it: no bound of a move
/// applies, so nothing stops. Every planner of the zone reads the room in front so, in basic and
/// dynamic groups alike, never by the places in which its group lists its spaces.
RoomInFront ReadRoomInFront(const ModelMachine& machine, const ModelSpace& space);

/// Stops the plan where the free space listed last on the disk, in which the zone is to be made,
/// holds 0 bytes while `room` bytes lie in front of it: a zone made there could never grow over
/// them. Throws a StoppedStep, raised where it is called.
[[noreturn]] void StopAtEmptyLastSpace(const ModelSpace& last, std::uint64_t room,
                                       Common::ErrorLocation where = Common::ErrorLocation::Here());

}  // namespace DiskManagement
