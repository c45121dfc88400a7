#include "domains/secure_zone/room_in_front.h"

#include <gmock/gmock.h>

#include "base/common/text_conversion.h"
#include "domains/disk_new_view/error_codes.h"
#include "domains/secure_zone/hsz_planning.h"
#include "tests/support/disk_model/listed_facts.h"

// The free room in front of a space that a move takes a free space at a time, held to the bound
// that lets the move end: after a revision to the start of the free space in front, the free space
// then right in front holds at least half of the room there, in whole sectors, rounded down.

namespace DiskManagement {
namespace {

using Spaces = std::vector<std::shared_ptr<Space>>;

/// A view of disk 1, of the sector, whose group lists free spaces of these sizes one right after
/// another from byte 0, and then a volume; or, as a dynamic group may, the volume first.
struct Layout {
  Layout(std::uint32_t sector, const std::vector<std::uint64_t>& free, bool volumeFirst = false) {
    std::uint64_t start = 0;
    std::uint32_t id = 10;
    for (const std::uint64_t size : free) {
      Group.push_back(
          std::make_shared<Space>(Space{.ID = id++,
                                        .Size = size,
                                        .SubDisks = {std::make_shared<SubDisk>(
                                            SubDisk{.DiskID = 1, .Start = start, .Size = size})}}));
      start += size;
    }
    Group.push_back(std::make_shared<Space>(Space{
        .ID = 1,
        .Size = 1 << 20,
        .SubDisks = {std::make_shared<SubDisk>(SubDisk{.DiskID = 1, .Start = start, .Size = 1})},
        .SpaceVolume = std::make_shared<Volume>(Volume{.Strid = u"vol-1-1"})}));
    if (volumeFirst)
      std::ranges::rotate(Group, std::prev(Group.end()));
    Machine.Target = std::make_shared<Computer>();
    Machine.Target->Disks = {std::make_shared<Disk>(Disk{.ID = 1, .SectorSize = sector})};
  }

  Spaces Group;
  View Machine;
};

/// The refusal that the room in front makes, or success with what the next step takes.
std::string Outcome(const Layout& layout, const MoveOverRoom& move) {
  try {
    // As a group of a machine lists them, in their order, held to no rule.
    Computer listed = *layout.Machine.Target;
    listed.Groups = {std::make_shared<DiskGroup>(DiskGroup{.ID = 100, .Spaces = layout.Group})};
    const ModelMachine machine = Testing::ListedFacts::MachineOf(listed);
    const RoomInFront room = FindRoomInFront(machine, *machine.SpaceOfId(1), move);
    return room.Next
               ? "takes " + std::to_string(room.Next->Size) + " of " + std::to_string(room.Bytes)
               : "ends";
  } catch (const StoppedStep& stopped) {
    EXPECT_EQ(stopped.Refusal.GetCode(), Code::NewViewContradicted);
    return Common::Utf16ToUtf8(stopped.Refusal.GetText());
  }
}

TEST(RoomInFront, HoldsTheFreeSpaceRightInFrontToHalfOfTheRoomOnceARevisionHasMovedTheSpace) {
  constexpr std::uint64_t S = 512;
  const struct {
    std::uint32_t Sector;
    std::vector<std::uint64_t> Free;
    std::size_t Revisions;
    std::string Outcome;
  } cases[] = {
      {512, {}, 1, "ends"},
      // Before any revision, whatever lies in front is taken.
      {512, {1000 * S, 1 * S}, 0, "takes 512 of 512512"},
      // Half of 1500 sectors, and one sector less.
      {512, {750 * S, 750 * S}, 1, "takes 384000 of 768000"},
      {512, {751 * S, 749 * S}, 1, "holds 383488 bytes: it holds at least 384000, half"},
      // An odd number of sectors: the half is rounded down, and a sector less is not.
      {512, {751 * S, 750 * S}, 1, "takes 384000 of 768512"},
      {512, {752 * S, 749 * S}, 1, "holds 383488 bytes: it holds at least 384000, half"},
      // Bytes that make no whole sector do not count, nor a room of less than two sectors.
      {4096, {3 * 4096 + 100, 2 * 4096}, 1, "takes 8192 of 20580"},
      {4096, {4096 + 100, 100}, 1, "takes 100 of 4296"},
      // A disk that tells no sector counts in bytes.
      {0, {8, 8}, 1, "takes 8 of 16"},
      {0, {9, 7}, 1, "holds 7 bytes: it holds at least 8, half"},
      // A free space of 0 bytes in front of further room, before any revision too.
      {512,
       {10 * S, 0},
       0,
       "lists the free space 11, of 0 bytes, right in front of the volume "
       "'vol-1-1' (space 1), where 5120 bytes of free room lie in front"},
      // A free space of 0 bytes further in front holds no room, and the room goes on in front of
      // it.
      {512, {10 * S, 0, 4 * S}, 1, "holds 2048 bytes: it holds at least 3584, half"},
      {512, {3 * S, 0, 4 * S}, 1, "takes 2048 of 3584"},
      // The most revisions a move takes, whatever is left.
      {512, {S, S}, MaxRevisionsOfAMove - 1, "takes 512 of 1024"},
      {512,
       {S, S},
       MaxRevisionsOfAMove,
       "still leaves 1024 bytes of free room in front of the "
       "volume 'vol-1-1' (space 1) after 67 revisions of it"},
  };
  for (const auto& [sector, free, revisions, outcome] : cases) {
    SCOPED_TRACE(testing::PrintToString(free) + " after " + std::to_string(revisions));
    EXPECT_THAT(Outcome(Layout(sector, free), {.Revisions = revisions}),
                testing::HasSubstr(outcome));
    // The room is the disk's free pieces, whatever the order in which the group lists them.
    EXPECT_EQ(Outcome(Layout(sector, free, true), {.Revisions = revisions}),
              Outcome(Layout(sector, free), {.Revisions = revisions}));
  }
  // The refusal names the revision, the space, the room, the free space right in front and its
  // bound.
  EXPECT_EQ(Outcome(Layout(512, {751 * S, 749 * S}), {.Revisions = 3}),
            "Disk Manager answered revision 3 of the volume 'vol-1-1' (space 1), which moved it to "
            "the start of the free space in front of it, with 768000 bytes of free room still in "
            "front of it, of which the free space right in front of it, 11, holds 383488 bytes: it "
            "holds at least 384000, half of that room in whole sectors of the disk, so that the "
            "move ends.");
  // A move that learns only from where the free piece in front starts whether it asks a revision
  // over the room reads the room before it holds what ends a move; the split it holds all the same.
  EXPECT_EQ(Outcome(Layout(512, {10 * S, 0}), {.Asked = false}), "takes 0 of 5120");
  EXPECT_EQ(Outcome(Layout(512, {S, S}), {.Revisions = MaxRevisionsOfAMove, .Asked = false}),
            "takes 512 of 1024");
  EXPECT_THAT(Outcome(Layout(512, {751 * S, 749 * S}), {.Revisions = 1, .Asked = false}),
              testing::HasSubstr("holds 383488 bytes: it holds at least 384000, half"));
}

TEST(RoomInFront, IsToldWithWhatThePlanHadPlanned) {
  const StoppedStep stopped{Common::Error(Code::NewViewContradicted, u"Left without an end.")};
  View view;
  view.Script = "SetSource x\nApply code=2 target=5 offset=0 result=6\nApply code=1 target=7\n";
  const Common::Error told = SayWhatWasPlanned(stopped, view.Script, 12);
  EXPECT_EQ(told.GetCode(), Code::NewViewContradicted);
  EXPECT_EQ(told.GetLocation().Id, stopped.Refusal.GetLocation().Id);
  EXPECT_EQ(Common::Utf16ToUtf8(told.GetText()),
            "Left without an end. The plan stops there, and nothing of it is carried out. What it "
            "had planned: Apply code=2 target=5 offset=0 result=6; Apply code=1 target=7.");
  EXPECT_EQ(
      Common::Utf16ToUtf8(SayWhatWasPlanned(stopped, view.Script, view.Script.size()).GetText()),
      "Left without an end. The plan stops there, before it had planned anything, and "
      "nothing is carried out.");
}

}  // namespace
}  // namespace DiskManagement
