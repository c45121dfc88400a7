#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "base/common/error_location.h"
#include "domains/disk_new_view/disk_model.h"
#include "domains/disk_new_view/model_layout.h"
#include "interfaces/disk.h"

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
  /// The free space right in front, from whose start the next revision counts; none where no
  /// free room lies in front.
  std::optional<ModelSpace> Next;
  /// All the free room right in front.
  std::uint64_t Bytes = 0;
};

/// The room in front of the space at `at` of `spaces`, a group of a model's machine, before the
/// next revision of a move of which `revisions` have been made, each to the start of the free
/// space in front. A step that the documents leave without an end throws a StoppedStep
/// (hsz_planning.h), before it is asked: a free space of 0 bytes right in front of further room,
/// which no offset can move past; after a revision, a free space right in front that holds less
/// than half of the room there, in whole sectors of its disk; and a move that has made
/// MaxRevisionsOfAMove revisions already. The refusal names the space that moves as the zone where
/// `isZone`.
RoomInFront FindRoomInFront(std::span<const ModelSpace> spaces, std::size_t at,
                            std::size_t revisions, bool isZone = false);
/// The same over the spaces of a group as the view lists them, for a planner that still walks the
/// records: each found by its ID in the model's machine.
RoomInFront FindRoomInFront(const DiskModel& view, std::span<const std::shared_ptr<Space>> spaces,
                            std::size_t at, std::size_t revisions);

/// Stops the plan where the free space listed last on the disk, in which the zone is to be made,
/// holds 0 bytes while `room` bytes lie in front of it: a zone made there could never grow over
/// them. Throws a StoppedStep, raised where it is called.
[[noreturn]] void StopAtEmptyLastSpace(const ModelSpace& last, std::uint64_t room,
                                       Common::ErrorLocation where = Common::ErrorLocation::Here());

}  // namespace DiskManagement
