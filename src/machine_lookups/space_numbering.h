#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "types/disk.h"

// The one numbering of a machine's spaces: every name that `list disks` and `list content` show
// in their first column, and by which every command that takes a disk or a volume finds it again
// (space_names.h writes the names). Listings and lookups ask it; none counts for itself, so that
// a name shown and a name taken cannot part.
//
// - On a disk, the volumes that lie on it (a space with a volume and a piece on the disk) have
//   their places, and the free spaces with a piece on it theirs, each counted from 1 by where
//   they start on that disk (their first byte there): "<disk>-<place>" with --oss_numbers=false,
//   "Unallocated-<disk>-<k>". Where two start at one byte, as a free space of no bytes may, the
//   walk's order decides. The order in which a disk manager lists its spaces does not change
//   their places.
// - "<disk>-<n>", with the operating system's numbers, is the volume whose `Number` is n.
// - The spaces of the dynamic groups, free ones too, are counted over all those groups, in the
//   order of the groups and of their spaces: "Dyn<n>" is the n-th, "Unallocated-Dyn<k>" the k-th
//   free one. Their pieces lie on several disks, so no start orders them.

namespace CommandLine {

class SpaceNumbering {
public:
  using SpacePtr = std::shared_ptr<DiskManagement::Space>;

  /// Numbers the spaces of the machine, or of a backup's source, as they are now.
  explicit SpaceNumbering(const DiskManagement::Computer& computer);

  /// The volumes that lie on the disk of the ID, by their places.
  const std::vector<SpacePtr>& VolumesOn(std::uint32_t diskId) const;
  /// The free spaces with a piece on the disk of the ID, by their places.
  const std::vector<SpacePtr>& FreeSpacesOn(std::uint32_t diskId) const;
  /// The spaces of the dynamic groups, free ones too, in the order that names them.
  const std::vector<SpacePtr>& DynamicSpaces() const { return Dynamic; }

  /// The volume at the place on the disk, from 1; null when there is none.
  SpacePtr VolumeAt(std::uint32_t diskId, std::uint64_t place) const;
  /// The index-th free space on the disk, from 1; null when there is none.
  SpacePtr FreeSpaceAt(std::uint32_t diskId, std::uint64_t index) const;
  /// "Dyn<place>"; null when there is none.
  SpacePtr DynamicAt(std::uint64_t place) const;
  /// "Unallocated-Dyn<index>"; null when there is none.
  SpacePtr DynamicFreeAt(std::uint64_t index) const;

  /// The name of the space among those of the disk, as the disk's rows show it: "<disk>-<n>", n
  /// its `Number` or, without `byNumber`, its place; "Unallocated-<disk>-<k>" for a free space.
  /// Empty when the space has no piece on the disk: no name takes it back there.
  std::u16string NameOn(const DiskManagement::Space& space, const DiskManagement::Disk& disk,
                        bool byNumber) const;
  /// "Dyn<n>" or "Unallocated-Dyn<k>"; empty for a space of no dynamic group.
  std::u16string DynamicName(const DiskManagement::Space& space) const;
  /// The name that the listings show of the space: of a dynamic group's, its dynamic name; of any
  /// other, its name on the disk of its first piece. The space is found as itself, or else by its
  /// `ID`, as it may come from a copy of the machine. Empty when the machine does not hold it.
  std::u16string NameOf(const DiskManagement::Space& space, bool byNumber) const;

private:
  const DiskManagement::Space* Find(const DiskManagement::Space& space) const;

  std::map<std::uint32_t, std::vector<SpacePtr>> Volumes;
  std::map<std::uint32_t, std::vector<SpacePtr>> FreeSpaces;
  std::vector<SpacePtr> Dynamic;
  /// Every space in the walk's order, to find one by its `ID`.
  std::vector<SpacePtr> Walked;
  /// The number of the first disk of each ID.
  std::map<std::uint32_t, std::uint64_t> DiskNumbers;
};

}  // namespace CommandLine
