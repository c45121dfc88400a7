#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "domains/disk_new_view/model_layout.h"
#include "types/disk.h"

// The names of the one numbering of a machine's spaces: every name that `list disks` and `list
// content` show in their first column, and by which every command that takes a disk or a volume
// finds it again. Which space has which place is the machine's to say (model_layout.h, which
// states the numbering); these write the names of space_names.h. Listings and lookups ask them;
// none counts for itself, so that a name shown and a name taken cannot part.

namespace CommandLine {

/// The name of the space among those of the disk, as the disk's rows show it: "<disk>-<n>", n its
/// `Number` or, without `byNumber`, its place; "Unallocated-<disk>-<k>" for a free space. Empty
/// when the space has no piece on the disk: no name takes it back there.
std::u16string NameOn(const DiskManagement::ModelSpace& space,
                      const DiskManagement::ModelDisk& disk, bool byNumber);
/// "Dyn<n>" or "Unallocated-Dyn<k>"; empty for a space of no dynamic group.
std::u16string DynamicName(const DiskManagement::ModelSpace& space);
/// The name that the listings show of the space: of a dynamic group's, its dynamic name; of any
/// other, its name on the disk of its first piece. Empty where that disk is not the machine's.
std::u16string NameOf(const DiskManagement::ModelSpace& space, bool byNumber);

/// The same numbering of a machine's record, for the callers that still hold records rather than
/// a model's machine: it numbers the machine that the record's facts make (FactsOf), and gives
/// back the record's own spaces.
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

  /// NameOn of the record's space on the disk (of its `ID` and `NtNumber`). Empty when the space
  /// has no piece on the disk.
  std::u16string NameOn(const DiskManagement::Space& space, const DiskManagement::Disk& disk,
                        bool byNumber) const;
  /// DynamicName of the record's space.
  std::u16string DynamicName(const DiskManagement::Space& space) const;
  /// NameOf of the record's space, found as itself, or else by its `ID`, as it may come from a
  /// copy of the machine. Empty when the machine does not hold it.
  std::u16string NameOf(const DiskManagement::Space& space, bool byNumber) const;

private:
  /// The machine's space that the record's space is; none where the record does not hold it.
  std::optional<DiskManagement::ModelSpace> Find(const DiskManagement::Space& space) const;
  std::vector<SpacePtr> RecordsOf(std::span<const DiskManagement::ModelSpace> spaces) const;

  DiskManagement::ModelMachine Machine;
  /// Every space of the record in the walk's order, which is the machine's order of its spaces.
  std::vector<SpacePtr> Walked;
  std::map<std::uint32_t, std::vector<SpacePtr>> Volumes;
  std::map<std::uint32_t, std::vector<SpacePtr>> FreeSpaces;
  std::vector<SpacePtr> Dynamic;
};

}  // namespace CommandLine
