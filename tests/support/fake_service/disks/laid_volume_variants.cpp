/*
 * Appends entries to a caller's list of choices, each a field's name, the way it is changed, and a
 * function that edits a Work in place. That function visits the laid volumes or their file systems
 * and passes back whether the change could be made, so an entry that does not fit a request yields
 * false. The entries cover names, place, size and content, and the two flags leave out those that
 * the request has settled. Start and size go through the Work's own helpers, while block sizes
 * share one routine that keeps counts and free bytes in step.
 */
#include <algorithm>
#include <bit>

#include "tests/support/fake_service/disks/variant_choices.h"

// The choices of a volume that a change lays, which copies, Applies and mappings of volumes share.

namespace Fake::Variants {

namespace {

/// The file system laid in blocks of `size`: its count of blocks its size in them, its free
/// blocks as many of its free bytes as they hold, and its space's free bytes those blocks, as a
/// file system laid anew counts them.
bool InBlocksOf(Space& space, FileSystem& fs, std::uint64_t size) {
  // A size of 0 would divide by zero below, and the present size would change nothing; both leave
  // the space and file system untouched.
  if (size == 0 || size == fs.BlockSize)
    return false;
  // Taken before BlockSize is overwritten, since the free count is still in old blocks. An old
  // size that is no power of two, such as 0, is read as 512.
  const std::uint64_t was = IsPowerOfTwo(fs.BlockSize) ? fs.BlockSize : 512;
  fs.BlockSize = size;
  fs.BlockCount = space.Size / size;
  // Rounds down to whole blocks: 101 free blocks of 4096 become 50 of 8192. BlockCount must
  // already be the new one, as it caps the result.
  fs.FreeBlockCount = std::min(fs.FreeBlockCount * was / size, fs.BlockCount);
  // Computed from the rounded count, not from the old free bytes, so that bytes and blocks agree:
  // 50 blocks of 8192 give 409600, although 101 of 4096 were 413696.
  space.FreeSpace = fs.FreeBlockCount * size;
  return true;
}

/// The sector size of the disk that the space lies on, 0 where it tells none.
std::uint32_t SectorOf(const Work& work, const Space& space) {
  // The first piece alone decides the disk; a space without pieces makes at() throw.
  const auto disk = MachineDisk(*work.Answer.Target, space.SubDisks.at(0)->DiskID);
  return disk ? disk->SectorSize : 0;
}

}  // namespace

// With `number` false the volume's Number is not offered as a choice; the names are offered either
// way.
void AddNewVolumeNames(Choices& choices, bool number) {
  choices.push_back({"the new volume's Strid", "another of its own", [](Work& w) {
                       return EveryLaid(w, [&](Space&, Volume& volume) {
                         volume.Strid = Unused(w, volume.Strid, OfVolume(&Volume::Strid));
                         return true;
                       });
                     }});
  choices.push_back({"the new volume's MountStrid", "another of its own", [](Work& w) {
                       return EveryLaid(w, [&](Space& space, Volume&) {
                         // MountStrid belongs to the space and not to its volume, hence a getter
                         // of its own in place of OfVolume.
                         space.MountStrid = Unused(w, space.MountStrid, [](const Space& each) {
                           return each.MountStrid;
                         });
                         return true;
                       });
                     }});
  choices.push_back({"the new volume's MountStrid", "none", [](Work& w) {
                       return EveryLaid(w, [](Space& space, Volume&) {
                         // The exchange clears the name and hands back the old one, so a volume
                         // that had none counts as unchanged.
                         return !std::exchange(space.MountStrid, Text()).empty();
                       });
                     }});
  choices.push_back(
      {"the new volume's VolumeGuid", "one that no other volume carries", [](Work& w) {
         // Declared outside the visit to each volume, so that two volumes laid by one change ask
         // for GUIDs with different salts, 1 and 2.
         unsigned salt = 0;
         return EveryLaid(w, [&](Space&, Volume& volume) {
           volume.VolumeGuid = OtherGuid(w, ++salt);
           return true;
         });
       }});
  choices.push_back({"the new volume's VolumeGuid", "none", [](Work& w) {
                       return EveryLaid(w, [](Space&, Volume& volume) {
                         return !std::exchange(volume.VolumeGuid, Common::Guid{}).IsNull();
                       });
                     }});
  choices.push_back({"the new volume's DevicePath", "another of its own", [](Work& w) {
                       return EveryLaid(w, [&](Space&, Volume& volume) {
                         volume.DevicePath = Unused(w, u"/dev/laid", OfVolume(&Volume::DevicePath));
                         return true;
                       });
                     }});
  choices.push_back({"the new volume's DeviceName", "another of its own", [](Work& w) {
                       return EveryLaid(w, [&](Space&, Volume& volume) {
                         volume.DeviceName = Unused(w, u"laid", OfVolume(&Volume::DeviceName));
                         return true;
                       });
                     }});
  if (!number)
    return;
  choices.push_back(
      {"the new volume's Number", "another that its disk does not carry", [](Work& w) {
         return EveryLaid(w, [&](Space& space, Volume& volume) {
           // Counted from the disk of the space's first piece: where TopNumberOn gives 4, the
           // volume gets 7.
           volume.Number = TopNumberOn(*w.Answer.Target, space.SubDisks.at(0)->DiskID) + 3;
           return true;
         });
       }});
}

// An offset that the request asked for fixes the start, and then SectorSize is the only choice
// added.
void AddPlaceInRoom(Choices& choices, bool offsetAsked) {
  if (!offsetAsked) {
    // A start lies on a sector of its disk: the last one where the volume still fits, the one
    // halfway between that and the start of its room, and the first past that start.
    choices.push_back(
        {"where the new volume starts", "on the last sector where it fits", [](Work& w) {
           return EveryLaid(w, [&](Space& space, Volume&) {
             const auto [from, to] = w.BoundOf(space);
             // A disk that tells no sector size gives 0; 1 in its place keeps the division below
             // valid and rounds nothing.
             const std::uint32_t sector = std::max<std::uint32_t>(SectorOf(w, space), 1);
             // Tested before the subtraction, which is unsigned and would wrap where the room is
             // smaller than the volume.
             if (to < from + space.Size)
               return false;
             // For room from 1000 to 10000, a size of 3000 and sectors of 512, 7000 rounds down to
             // 6656, and the volume ends at 9656.
             const std::uint64_t start = (to - space.Size) / sector * sector;
             // Rounding down can fall before the room: with its end at 4010 instead, 1010 becomes
             // 512, below 1000. A start equal to the present one is no variant.
             if (start == space.SubDisks.at(0)->Start || start < from)
               return false;
             w.Relay(space, start, space.Size);
             return true;
           });
         }});
    choices.push_back({"where the new volume starts", "halfway into its room", [](Work& w) {
                         return EveryLaid(w, [&](Space& space, Volume&) {
                           const auto [from, to] = w.BoundOf(space);
                           const std::uint32_t sector =
                               std::max<std::uint32_t>(SectorOf(w, space), 1);
                           if (to < from + space.Size)
                             return false;
                           // Half of the slack, not of the room, is added, so the volume still
                           // fits: 1000 + 6000 / 2 = 4000, rounded down to 3584.
                           const std::uint64_t start =
                               (from + (to - from - space.Size) / 2) / sector * sector;
                           if (start == space.SubDisks.at(0)->Start || start < from)
                             return false;
                           w.Relay(space, start, space.Size);
                           return true;
                         });
                       }});
    choices.push_back(
        {"where the new volume starts", "a sector past the start of its room", [](Work& w) {
           return EveryLaid(w, [&](Space& space, Volume&) {
             const auto [from, to] = w.BoundOf(space);
             const std::uint32_t sector = std::max<std::uint32_t>(SectorOf(w, space), 1);
             // The first sector boundary strictly after the room's start: 1000 gives 1024, and
             // 1024 itself gives 1536. It cannot lie before the room, so only the end is checked.
             const std::uint64_t start = (from / sector + 1) * sector;
             if (start == space.SubDisks.at(0)->Start || start + space.Size > to)
               return false;
             w.Relay(space, start, space.Size);
             return true;
           });
         }});
  }
  choices.push_back({"the new volume's SectorSize", "its disk's, or 0", [](Work& w) {
                       return EveryLaid(w, [&](Space& space, Volume& volume) {
                         const auto disk =
                             MachineDisk(*w.Answer.Target, space.SubDisks.at(0)->DiskID);
                         // Flips between the two allowed values: 0 becomes the disk's sector size,
                         // anything else becomes 0. A disk that is not found also gives 0.
                         volume.SectorSize = volume.SectorSize == 0 && disk ? disk->SectorSize : 0;
                         return true;
                       });
                     }});
}

void AddChosenSize(Choices& choices) {
  choices.push_back(
      {"the new volume's size", "half as large, its file system with it", [](Work& w) {
         return EveryLaid(w, [&](Space& space, Volume& volume) {
           const std::uint64_t used = UsedBytes(space);
           // Half the size, unless the used bytes need more; the added Alignment keeps the result
           // above them. Counted in Alignments, a size of 10 with 7.5 used gives max(5, 8) = 8,
           // and with 2 used max(5, 3) = 5.
           const std::uint64_t size =
               std::max(AlignDown(space.Size / 2), AlignDown(used) + Alignment);
           return Shrink(w, space, volume, size, used);
         });
       }});
}

void AddLaidContent(Choices& choices) {
  // Its free bytes are its free blocks in bytes where it has a file system, so the two change
  // together; without one, any count up to its size.
  choices.push_back({"the laid volume's free bytes and its free blocks",
                     "another count up to its size, the blocks and bytes together", [](Work& w) {
                       return EveryLaid(w, [](Space& space, Volume& volume) {
                         if (FileSystem* fs = volume.VolumeFileSystem.get()) {
                           // Picks a count that differs from the present one: 1000 free of 1000
                           // becomes 500, and 300 free of 1000 becomes 1000.
                           fs->FreeBlockCount = fs->FreeBlockCount == fs->BlockCount
                                                    ? fs->BlockCount / 2
                                                    : fs->BlockCount;
                           space.FreeSpace = fs->FreeBlockCount * fs->BlockSize;
                         } else {
                           space.FreeSpace =
                               space.FreeSpace == space.Size ? space.Size / 2 : space.Size;
                         }
                         return true;
                       });
                     }});
  // A block is a power of two, from a sector of its disk up to the size of its file system.
  choices.push_back(
      {"the laid file system's BlockSize", "twice as large, the counts following", [](Work& w) {
         return EveryFileSystem(w, [](Space& space, FileSystem& fs) {
           // The same fallback as in InBlocksOf, so an unusable block size doubles from 512 to
           // 1024.
           const std::uint64_t was = IsPowerOfTwo(fs.BlockSize) ? fs.BlockSize : 512;
           // The bound is tested first, so a file system too small for the doubled block is left
           // unedited.
           return was * 2 <= fs.Size && InBlocksOf(space, fs, was * 2);
         });
       }});
  choices.push_back({"the laid file system's BlockSize",
                     "a sector of its disk, the counts following", [](Work& w) {
                       return EveryFileSystem(w, [&](Space& space, FileSystem& fs) {
                         const std::uint32_t sector = SectorOf(w, space);
                         // A sector size of 0 or one that is no power of two cannot serve as a
                         // block. InBlocksOf refuses in turn where the blocks are already that
                         // size.
                         return sector != 0 && IsPowerOfTwo(sector) && sector <= fs.Size &&
                                InBlocksOf(space, fs, sector);
                       });
                     }});
  choices.push_back({"the laid file system's BlockSize",
                     "as large as the file system allows, the counts following", [](Work& w) {
                       return EveryFileSystem(w, [&](Space& space, FileSystem& fs) {
                         // The largest power of two within the file system: a size of 1000000
                         // gives blocks of 524288. Free bytes short of one such block round to no
                         // free blocks. A file system of size 0 gives 0, which InBlocksOf refuses.
                         return fs.Size >= SectorOf(w, space) &&
                                InBlocksOf(space, fs, std::bit_floor(fs.Size));
                       });
                     }});
}

}  // namespace Fake::Variants
