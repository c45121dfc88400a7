#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/common/error.h"
#include "base/common/guid.h"
#include "types/disk.h"

namespace Fake {

inline constexpr std::uint64_t MiB = 1024 * 1024;

/// What a volume is, as a test writes it. Unset numbers and texts are filled in.
struct VolumeSpec {
  /// The number that users type; 0 takes the next one of the disk, or of the dynamic volumes.
  std::uint32_t Number = 0;
  std::u16string Letter = {};
  std::u16string FileSystem = u"FS_NTFS";
  std::u16string Label = {};
  std::uint64_t Size = 0;
  /// Free bytes inside the file system.
  std::uint64_t Free = 0;
  bool Primary = true;
  bool Active = false;
  /// Empty takes "vol-<disk>-<number>", or "dyn-<n>" for the n-th volume of all dynamic groups.
  std::u16string Strid = {};
  Common::Guid Guid = {};
  std::u16string DevicePath = {};
  // What a disk manager may choose otherwise for a volume that it lays; unset takes the layout's
  // own: the strid as mount strid, no device name, the disk's sector size, the file system's
  // kind as its names for people, blocks of 4096 bytes and the free bytes in blocks.
  std::optional<std::u16string> MountStrid = {};
  std::u16string DeviceName = {};
  std::optional<std::uint32_t> SectorSize = {};
  std::optional<std::u16string> TypeShort = {};
  std::optional<std::u16string> FSTypeHuman = {};
  std::uint64_t BlockSize = 0;
  std::optional<std::uint64_t> FreeBlocks = {};
};

struct DiskSpec {
  /// The partitioning scheme; "PS_NONE" is a blank disk.
  std::u16string Scheme = u"PS_MBR";
  std::uint32_t SectorSize = 512;
  std::u16string Interface = {};
  /// Empty takes "disk-<number>".
  std::u16string Strid = {};
  Common::Guid Guid = {};
  std::u16string DevicePath = {};
  /// 0 takes a signature of the disk's number where its scheme keeps one in an MBR ("PS_MBR",
  /// "PS_DYNAMIC"), and leaves none (0) on any other, as a GPT or a blank disk has it.
  std::uint32_t NTSignature = 0;
  /// Unset: a disk holds an MBR unless it is blank.
  std::optional<bool> HasMbr = {};
};

/// The disks of a machine, or of a backup, and what lies on them, written in a few lines:
///
///     DiskLayout machine;
///     machine.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 40 * MiB}).Free(10 * MiB)
///         .Volume({.Label = u"Data", .Size = 20 * MiB});
///     machine.AddDisk(2, 100 * MiB).Zone(30 * MiB);
///     machine.AddDynamicGroup({3, 4}).Volume({.Letter = u"E"}, {{3, 10 * MiB}, {4, 10 * MiB}});
///
/// Basic volumes follow each other from the first MiB of their disk; what a disk does not fill is
/// free space, and so is a gap that Free leaves. As a record (see Build), disks have the IDs 1, 2,
/// ... in the order of their numbers' first mention, and groups and spaces are numbered together
/// in the order of a walk, from `base` + 1.
class DiskLayout {
public:
  static constexpr std::uint64_t FirstStart = MiB;
  static constexpr std::u16string_view ZoneLabel = u"HALVANE SZ";

  /// A piece of a dynamic volume: so many bytes on the disk of that number, after what is there
  /// or from `Start`, so that a group may list a volume before one that starts in front of it.
  struct Piece {
    std::uint32_t DiskNumber;
    std::uint64_t Size;
    std::optional<std::uint64_t> Start = {};
  };

  /// Adds to one group of the layout.
  class Group {
  public:
    Group(DiskLayout& layout, std::size_t index) : Layout(&layout), Index(index) {}

    /// On a basic disk, after what is there. A dynamic volume needs its pieces.
    Group& Volume(VolumeSpec volume, const std::vector<Piece>& pieces = {});
    /// Leaves a gap on a basic disk.
    Group& Free(std::uint64_t size);
    /// The secure zone: a FAT32 volume labelled "HALVANE SZ", without a letter.
    Group& Zone(std::uint64_t size);

  private:
    DiskLayout* Layout;
    std::size_t Index;
  };

  /// A basic disk in a group of its own.
  Group AddDisk(std::uint32_t number, std::uint64_t size, DiskSpec disk = {});
  /// A group of the disks, which it adds as "PS_DYNAMIC" disks of 100 MiB when they are not there,
  /// each of the sector size in its place of `sectorSizes` (512 past its end).
  Group AddDynamicGroup(const std::vector<std::uint32_t>& numbers,
                        std::u16string scheme = u"PS_DYNAMIC",
                        const std::vector<std::uint32_t>& sectorSizes = {});

  /// The layout as the disk manager describes it.
  DiskManagement::Computer Build(std::uint32_t base = 100) const;

  // Changes, by the IDs of the record that Build(base) gives. They throw InvalidChangeCode or
  // NotFoundCode, and leave the layout as it was.

  /// Where a volume is kept, whatever its ID.
  struct Position {
    std::size_t Group = 0;
    std::size_t Region = 0;
  };

  /// A new volume inside the free space, `offset` bytes from its start.
  Position CreateVolume(std::uint32_t base, std::uint32_t freeSpaceId, std::uint64_t offset,
                        std::optional<std::uint64_t> size, VolumeSpec volume);
  /// Moves the start of a basic volume to `offset` bytes after the free space before it, or
  /// after its own start, and gives it the size.
  Position MoveVolume(std::uint32_t base, std::uint32_t spaceId,
                      std::optional<std::uint64_t> offset, std::optional<std::uint64_t> size);
  /// Puts what the volume holds into the space: over the volume there, which keeps its names,
  /// letter and flags and takes the file system and label, in its place or moved as MoveVolume
  /// moves it where an offset or a size is given; or as a new volume `offset` bytes into the free
  /// space, of `size` or else of the volume's size as far as the room goes, which must hold the
  /// bytes that the volume uses. Either way the bytes that the volume uses stay used.
  Position PutVolume(std::uint32_t base, std::uint32_t spaceId, VolumeSpec volume,
                     std::optional<std::uint64_t> size,
                     std::optional<std::uint64_t> offset = std::nullopt);
  /// Gives the volume in the space what `volume` says of it, but for its number, strid and size.
  Position SetVolume(std::uint32_t base, std::uint32_t spaceId, VolumeSpec volume);
  void DeleteVolume(std::uint32_t base, std::uint32_t spaceId);
  /// Makes the volume in each space of an ID what its answered space says of it, as a disk
  /// manager keeps what it answered: its pieces, names, flags, free bytes and file system with
  /// its counts, so that a later change of the volume starts from there. The answer must be one
  /// that can exist (no piece over another volume's); a basic volume answered on another disk
  /// moves to that disk.
  void TakeAnswered(
      std::uint32_t base,
      const std::vector<std::pair<std::uint32_t, const DiskManagement::Space*>>& answered);
  /// Gives the disk of that ID the signature and the MBR or none, as answered.
  void MarkDisk(std::uint32_t diskId, std::uint32_t signature, bool hasMbr);
  void ConvertDisk(std::uint32_t diskId, std::u16string scheme);
  /// Makes the basic disk of that ID hold what the basic disk of `sourceDiskId` in `source` holds:
  /// its scheme and its volumes, at the same places. What the target held is gone.
  void CopyDisk(std::uint32_t diskId, const DiskLayout& source, std::uint32_t sourceDiskId);
  /// The signature of the disk of that ID.
  std::uint32_t SignatureOf(std::uint32_t diskId) const;
  /// Signs the disk of that ID as a copy onto it from a disk signed `source` asks: the source's
  /// signature (`NT_SIGNATURE_COPY`), its own (`NT_SIGNATURE_LITE`), a new one that no disk of
  /// the layout carries and that is neither of those (`NT_SIGNATURE_NEW`), or, as fits, the
  /// source's where no other disk carries it, else a new one (`NT_SIGNATURE_AUTO`).
  void SignCopy(std::uint32_t diskId, std::uint32_t source, DiskManagement::NtSignatureMode mode);

  /// Only the disks whose strids are named, whole, and the disks of the volumes named, with only
  /// those volumes. A dynamic group is kept whole when any of its disks or volumes is named.
  DiskLayout Select(const std::vector<std::u16string>& strids) const;

  /// The ID in Build(base) of the volume at that position.
  std::uint32_t IdOf(std::uint32_t base, Position position) const;
  /// The volume of an allocated space, as it would be made again.
  VolumeSpec GetVolume(std::uint32_t base, std::uint32_t spaceId) const;

  static constexpr Common::ErrorCode NotFoundCode = 0x40011;
  static constexpr Common::ErrorCode InvalidChangeCode = 0x40017;

private:
  struct Disk {
    std::uint32_t Number;
    std::uint64_t Size;
    DiskSpec Spec;
    /// Where the next basic volume begins.
    std::uint64_t Next = FirstStart;
  };

  struct Region {
    VolumeSpec Volume;
    std::vector<DiskManagement::SubDisk> Pieces;  ///< DiskID holds the disk's number.
  };

  struct GroupModel {
    std::u16string Scheme;
    std::vector<std::uint32_t> Disks;
    std::vector<Region> Volumes;
  };

  struct Walk;

  Disk& FindDisk(std::uint32_t number);
  /// The index of the group that holds only the disk of that ID; throws when it is not a basic
  /// disk.
  std::size_t BasicGroupOf(std::uint32_t diskId) const;
  const Disk* FindDiskOrNull(std::uint32_t number) const;
  std::uint32_t DiskIdOf(std::uint32_t number) const;
  void AddRegion(std::size_t group, VolumeSpec volume, std::vector<DiskManagement::SubDisk> pieces);
  /// The allocated spaces of a group, and the free ones, in the order of a walk.
  std::vector<Walk> WalkGroup(std::size_t group) const;
  Walk Locate(std::uint32_t base, std::uint32_t spaceId) const;
  bool Overlaps(const GroupModel& group, std::size_t except,
                const DiskManagement::SubDisk& piece) const;
  std::uint32_t NextNumber(const GroupModel& group, std::uint32_t diskNumber) const;

  std::vector<Disk> Disks;
  std::vector<GroupModel> Groups;
};

}  // namespace Fake
