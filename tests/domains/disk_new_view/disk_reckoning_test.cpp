/*
 * Pins the byte arithmetic on spaces to literal expected values. One test runs a table of volumes,
 * built by a helper from byte and block counts, through the used, unused, givable and room
 * functions. The other builds spaces that hold no volume and checks how the sizes of their pieces
 * add up, including a null piece, no pieces and a sum past 64 bits.
 */
#include "domains/disk_new_view/disk_reckoning.h"

#include <limits>
#include <optional>

#include <gtest/gtest.h>

// What a space takes, uses and gives, as docs/wire.md reckons it: the expected values are
// written out from its words, not taken from the counts that the reckoning reads.

namespace DiskManagement {
namespace {

constexpr std::uint64_t GiB = 1024ULL * 1024 * 1024;
// The largest 64-bit count, expected where a product or a sum would overflow instead of the
// wrapped value.
constexpr std::uint64_t All = std::numeric_limits<std::uint64_t>::max();

struct Counts {
  std::uint64_t BlockSize;
  std::uint64_t BlockCount;
  std::uint64_t FreeBlockCount;
  const char16_t* Type = u"FS_EXT4";
};

/// A volume of one piece of `size` bytes, whose `Size` field is `size` unless told otherwise.
Space Volume(std::uint64_t size, std::uint64_t freeSpace, std::optional<Counts> counts,
             std::optional<std::uint64_t> sizeField = std::nullopt) {
  // The qualified name is needed: inside this function plain Volume finds the function, which
  // hides the type.
  auto volume = std::make_shared<DiskManagement::Volume>();
  // Without counts the volume keeps a null file system, which is how a case asks for none.
  if (counts)
    volume->VolumeFileSystem =
        std::make_shared<FileSystem>(FileSystem{.Size = size,
                                                .BlockSize = counts->BlockSize,
                                                .BlockCount = counts->BlockCount,
                                                .FreeBlockCount = counts->FreeBlockCount,
                                                .FSType = counts->Type});
  // The piece keeps `size` even where `sizeField` differs, so a case can tell a result taken from
  // Size from one taken from the pieces.
  return Space{
      .ID = 7,
      .Size = sizeField.value_or(size),
      .SubDisks = {std::make_shared<SubDisk>(SubDisk{.DiskID = 2, .Start = 0, .Size = size})},
      .SpaceVolume = std::move(volume),
      .FreeSpace = freeSpace};
}

struct Case {
  const char* Name;
  Space Volume;
  std::uint64_t Used;
  std::uint64_t Unused;
  std::uint64_t Givable;
};

TEST(DiskReckoning, UsedBytesAreTheLargerOfWhatTheBytesAndTheBlocksSay) {
  // 10,485,760 blocks of 4096 bytes are 40 GiB; with 7,864,320 free, 2,621,440 are used, or 10
  // GiB, the same as 40 less 30 GiB by bytes. With 5,242,880 free the blocks say 20 GiB, and the
  // larger figure is expected. Blocks of 2^40 bytes, 2^40 of them, make 2^80, so the expected use
  // is All.
  const Case cases[] = {
      {"full by its bytes, empty by its blocks",
       Volume(96 * GiB, 0, Counts{4096, 25'165'824, 25'165'824}), 96 * GiB, 0, 0},
      {"empty by its bytes, full by its blocks",
       Volume(96 * GiB, 96 * GiB, Counts{4096, 25'165'824, 0}), 96 * GiB, 0, 0},
      {"both say 10 GiB", Volume(40 * GiB, 30 * GiB, Counts{4096, 10'485'760, 7'864'320}), 10 * GiB,
       30 * GiB, 30 * GiB},
      {"the blocks say more", Volume(40 * GiB, 30 * GiB, Counts{4096, 10'485'760, 5'242'880}),
       20 * GiB, 20 * GiB, 20 * GiB},
      {"the bytes say more", Volume(40 * GiB, 8 * GiB, Counts{4096, 10'485'760, 5'242'880}),
       32 * GiB, 8 * GiB, 8 * GiB},
      {"more free bytes than bytes, more free blocks than blocks",
       Volume(40 * GiB, 50 * GiB, Counts{4096, 100, 200}), 0, 40 * GiB, 40 * GiB},
      {"blocks of no size say nothing", Volume(40 * GiB, 40 * GiB, Counts{0, 10'485'760, 0}), 0,
       40 * GiB, 40 * GiB},
      {"blocks of one byte count one byte each", Volume(40 * GiB, 40 * GiB, Counts{1, 1024, 0}),
       1024, 40 * GiB - 1024, 40 * GiB - 1024},
      {"used blocks past every byte there is",
       Volume(40 * GiB, 40 * GiB, Counts{1ULL << 40, 1ULL << 40, 0}), All, 0, 0},
      {"no file system: its bytes alone, and nothing to give", Volume(40 * GiB, 30 * GiB, {}),
       10 * GiB, 30 * GiB, 0},
      {"a file system of no kind gives nothing",
       Volume(40 * GiB, 30 * GiB, Counts{4096, 10'485'760, 7'864'320, u"FS_NONE"}), 10 * GiB,
       30 * GiB, 0},
      {"a Size larger than its piece: what is unused is of the piece",
       Volume(1 * GiB, 40 * GiB, Counts{4096, 10'485'760, 10'485'760}, 40 * GiB), 0, 1 * GiB,
       1 * GiB},
      {"a Size larger than its piece, full by its bytes",
       Volume(1 * GiB, 0, Counts{4096, 10'485'760, 10'485'760}, 40 * GiB), 40 * GiB, 0, 0},
  };
  for (const Case& c : cases) {
    // Puts the case's name into a failure message, since the loop shares its expectation lines.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(UsedBytes(c.Volume), c.Used);
    EXPECT_EQ(UnusedBytes(c.Volume), c.Unused);
    EXPECT_EQ(GivableBytes(c.Volume), c.Givable);
    // A space that holds a volume offers no room, however many of its bytes are free.
    EXPECT_EQ(RoomOf(c.Volume), 0u);
  }
}

TEST(DiskReckoning, ASpaceTakesWhatItsPiecesGive) {
  const auto piece = [](std::uint32_t disk, std::uint64_t start, std::uint64_t size) {
    return std::make_shared<SubDisk>(SubDisk{.DiskID = disk, .Start = start, .Size = size});
  };
  // Size says 200 GiB but the one piece holds 32 GiB, and the expected results follow the piece.
  const Space free{.ID = 9,
                   .Size = 200 * GiB,
                   .SubDisks = {piece(2, 64 * GiB, 32 * GiB)},
                   .FreeSpace = 200 * GiB};
  EXPECT_EQ(BytesOf(free), 32 * GiB);
  EXPECT_EQ(RoomOf(free), 32 * GiB);
  EXPECT_EQ(UnusedBytes(free), 32 * GiB);
  // With no volume there is nothing to give, though all 32 GiB are unused.
  EXPECT_EQ(GivableBytes(free), 0u);

  // The pieces lie on two disks with a null among them, which must be skipped: 1 + 2 + 3 is 6 GiB.
  const Space spanned{
      .ID = 10,
      .Size = 40 * GiB,
      .SubDisks = {piece(1, 0, 1 * GiB), nullptr, piece(2, 0, 2 * GiB), piece(1, 5 * GiB, 3 * GiB)},
      .FreeSpace = 40 * GiB};
  EXPECT_EQ(BytesOf(spanned), 6 * GiB);
  EXPECT_EQ(RoomOf(spanned), 6 * GiB);

  // With no pieces the sum is 0, whatever Size and FreeSpace claim.
  const Space none{.ID = 11, .Size = 5 * GiB, .FreeSpace = 5 * GiB};
  EXPECT_EQ(BytesOf(none), 0u);
  EXPECT_EQ(RoomOf(none), 0u);

  // All - 1 plus 2 would wrap to 0 in 64 bits; the sum must stop at All.
  const Space wrapping{.ID = 12, .SubDisks = {piece(1, 0, All - 1), piece(1, 0, 2)}};
  EXPECT_EQ(BytesOf(wrapping), All);
}

}  // namespace
}  // namespace DiskManagement
