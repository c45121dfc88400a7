#pragma once

#include <cstdint>
#include <string_view>

#include "types/disk.h"

// What a space takes, uses and can give, and what a sector of a disk is, reckoned from a view that
// its hold passed. This is the one reckoning: the hold's expectations, the zone's planner, the
// recoveries, the copies and the mappings call it, and none of them reads a space's `Size`,
// `FreeSpace`, its file system's counts or a disk's `SectorSize` to find these again. A listing
// that prints the fields as answered may still show them.
//
// Each takes the counts as the disk manager wrote them and never fails: a count that no disk can
// have is the hold's to refuse, and here it is read the way that leaves the least to give (used
// blocks past the last byte count every byte used).

namespace DiskManagement {

/// The bytes that a space takes: those of its pieces together, which is what a space's size is.
/// A space of no pieces takes none.
std::uint64_t BytesOf(const Space& space);

/// A file system's used blocks: its `BlockCount` less its `FreeBlockCount`, none where that is
/// larger.
std::uint64_t UsedBlocks(const FileSystem& system);

/// The bytes that a space uses: the larger of what its free bytes say (its `Size` less its
/// `FreeSpace`, none where that is larger) and what its file system's used blocks say (so many
/// blocks of its `BlockSize`). A volume counted free by its bytes and full by its blocks uses all
/// that its blocks say, and the other way round.
std::uint64_t UsedBytes(const Space& space);

/// The bytes of a space that it does not use: its bytes less its used bytes, none where those
/// fill it. All of a free space's bytes.
std::uint64_t UnusedBytes(const Space& space);

/// Whether the volume holds a file system of a kind (not "FS_NONE"), which tells what of it is in
/// use.
bool HasFileSystem(const Space& space);

/// The bytes that a volume can give to room beside it, shrunk down to its used bytes: its unused
/// bytes where it holds a file system (HasFileSystem), none where it holds none, since nothing
/// then tells which of its bytes are free. A free space gives none: its room is RoomOf.
std::uint64_t GivableBytes(const Space& volume);

/// The room of a free space: its bytes. A volume has none.
std::uint64_t RoomOf(const Space& space);

/// The bytes of a sector of the disk, in which every count of sectors on it counts (`--start`,
/// `--size`, `--hsz_size` and `--size_measure` given in sectors): the disk's own `SectorSize`,
/// never that of another disk of its group or of its volumes. 0 where the disk tells none.
std::uint32_t SectorOf(const Disk& disk);

/// That of the machine's disk of the ID (its first, should the machine list two); 0 where it
/// lists none.
std::uint32_t SectorOf(const Computer& machine, std::uint32_t diskId);

/// The piece of a free space of the machine that ends where `piece` starts on its disk: where a
/// revision's `Offset` of the volume lying there counts from. Null where none does, and the offset
/// counts from the volume's own start.
const SubDisk* FreePieceInFront(const Computer& machine, const SubDisk& piece);
/// The piece of a free space of the machine that starts where `piece` ends on its disk; null
/// where none does.
const SubDisk* FreePieceBehind(const Computer& machine, const SubDisk& piece);

/// The arithmetic of the reckoning, which the functions above and the model's own spaces
/// (model_layout.h) share, so that a record and a model's space are reckoned alike.
namespace Reckoning {

/// The kind of a file system of no kind known.
inline constexpr std::u16string_view NoFileSystemType = u"FS_NONE";

/// A sum of bytes that no disk can hold is all the bytes there are, not a wrapped count.
std::uint64_t Added(std::uint64_t sum, std::uint64_t more);
/// A file system's `BlockCount` less its `FreeBlockCount`, none where that is larger.
std::uint64_t UsedBlocks(std::uint64_t blockCount, std::uint64_t freeBlockCount);
/// UsedBytes of a space of `size` bytes that counts `freeBytes` free and whose file system, where
/// it has one, has `usedBlocks` blocks of `blockSize` in use.
std::uint64_t UsedBytes(std::uint64_t size, std::uint64_t freeBytes, std::uint64_t usedBlocks,
                        std::uint64_t blockSize);

}  // namespace Reckoning

}  // namespace DiskManagement
