/*
 * Reckons the bytes that a space takes, uses and can give, with byte counts that stop at 0 or at
 * the largest 64-bit value instead of wrapping. The functions that take records pick out the
 * fields and leave the arithmetic to Reckoning; UnusedBytes sets a space's pieces against its used
 * bytes, and GivableBytes narrows that to volumes with a file system. The rest finds a disk's
 * sector and the free pieces that border a given piece. The pointers returned reach into the
 * machine passed in and last only while it keeps those pieces.
 */
#include "domains/disk_new_view/disk_reckoning.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace DiskManagement {
namespace {

constexpr std::uint64_t AllBytes = std::numeric_limits<std::uint64_t>::max();

// Null both for a free space and for a volume without a file system, so callers that must tell
// these apart test SpaceVolume themselves.
const FileSystem* FileSystemOf(const Space& space) {
  return space.SpaceVolume ? space.SpaceVolume->VolumeFileSystem.get() : nullptr;
}

}  // namespace

namespace Reckoning {

std::uint64_t Added(std::uint64_t sum, std::uint64_t more) {
  // Compares with the room left before adding, since a wrapped sum could no longer be told from a
  // true one: with 10 left below the limit, adding 20 gives AllBytes.
  return more > AllBytes - sum ? AllBytes : sum + more;
}

std::uint64_t UsedBlocks(std::uint64_t blockCount, std::uint64_t freeBlockCount) {
  return blockCount > freeBlockCount ? blockCount - freeBlockCount : 0;
}

std::uint64_t UsedBytes(std::uint64_t size, std::uint64_t freeBytes, std::uint64_t usedBlocks,
                        std::uint64_t blockSize) {
  // For a size of 1000 with 400 free, the bytes say 600; 200 used blocks of 4 say 800, and 800 is
  // returned. Zero used blocks are sorted out first because the overflow test divides by them.
  const std::uint64_t inBytes = size > freeBytes ? size - freeBytes : 0;
  // Blocks in use past the last byte there is are no count that a disk gives; the hold refuses
  // them, and here they count all the bytes that there are.
  const std::uint64_t inBlocks = !usedBlocks                         ? 0
                                 : blockSize > AllBytes / usedBlocks ? AllBytes
                                                                     : usedBlocks * blockSize;
  return std::max(inBytes, inBlocks);
}

}  // namespace Reckoning

std::uint64_t BytesOf(const Space& space) {
  std::uint64_t bytes = 0;
  for (const auto& piece : space.SubDisks) {
    if (piece)
      bytes = Reckoning::Added(bytes, piece->Size);
  }
  return bytes;
}

std::uint64_t UsedBlocks(const FileSystem& system) {
  return Reckoning::UsedBlocks(system.BlockCount, system.FreeBlockCount);
}

std::uint64_t UsedBytes(const Space& space) {
  const FileSystem* system = FileSystemOf(space);
  // Without a file system both block figures are 0, so the free bytes alone decide.
  return Reckoning::UsedBytes(space.Size, space.FreeSpace, system ? UsedBlocks(*system) : 0,
                              system ? system->BlockSize : 0);
}

std::uint64_t UnusedBytes(const Space& space) {
  // A free space returns before its used bytes are reckoned, so its FreeSpace count has no say
  // here.
  if (!space.SpaceVolume)
    return BytesOf(space);
  const std::uint64_t bytes = BytesOf(space);
  const std::uint64_t used = UsedBytes(space);
  return bytes > used ? bytes - used : 0;
}

bool HasFileSystem(const Space& space) {
  const FileSystem* system = FileSystemOf(space);
  // A file system record may be present and still be of the type that stands for none; it then
  // counts as no file system.
  return system && system->FSType != Reckoning::NoFileSystemType;
}

std::uint64_t GivableBytes(const Space& volume) {
  return HasFileSystem(volume) ? UnusedBytes(volume) : 0;
}

std::uint64_t RoomOf(const Space& space) {
  return space.SpaceVolume ? 0 : BytesOf(space);
}

std::uint32_t SectorOf(const Disk& disk) {
  return disk.SectorSize;
}

std::uint32_t SectorOf(const Computer& machine, std::uint32_t diskId) {
  for (const auto& disk : machine.Disks) {
    if (disk && disk->ID == diskId)
      return SectorOf(*disk);
  }
  return 0;
}

namespace {

/// The last piece of a free space on the disk for which `touches` holds.
template <typename Touches>
const SubDisk* FreePieceWhere(const Computer& machine, std::uint32_t diskId, Touches touches) {
  const SubDisk* found = nullptr;
  for (const auto& group : machine.Groups) {
    // An empty group handle yields an empty list. The conditional makes a temporary list that
    // copies handles, not spaces, so what `found` points to still belongs to the machine after the
    // loop.
    for (const auto& space : group ? group->Spaces : std::vector<std::shared_ptr<Space>>()) {
      if (!space || space->SpaceVolume)
        continue;
      for (const auto& free : space->SubDisks) {
        if (free && free->DiskID == diskId && touches(*free))
          found = free.get();
      }
    }
  }
  return found;
}

}  // namespace

const SubDisk* FreePieceInFront(const Computer& machine, const SubDisk& piece) {
  // The ends must meet exactly: a free piece at 100 of size 50 is in front of a piece that starts
  // at 150, but not of one at 151.
  return FreePieceWhere(machine, piece.DiskID,
                        [&](const SubDisk& free) { return free.Start + free.Size == piece.Start; });
}

const SubDisk* FreePieceBehind(const Computer& machine, const SubDisk& piece) {
  return FreePieceWhere(machine, piece.DiskID, [&](const SubDisk& free) {
    return free.Start == piece.Start + piece.Size;
  });
}

}  // namespace DiskManagement
