#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/common/guid.h"

// What a planner, a lookup or a listing reads of a machine's disks: the model's own disks, groups,
// spaces, pieces, volumes and file systems, read-only, each fact computed once where the machine
// is made. Nothing here is a generated record, and nothing gives one: what a request sends of a
// view, the model gives to the request itself (disk_model.h).
//
// A machine is made two ways:
// - by the model (DiskModel::Layout), from a view that its one constructor held to every rule of
//   a view that disks can have, so that every fact below holds those rules;
// - from plain facts (ModelMachine's constructor), as a listing reads them from the item records,
//   which carry too little of a view for its rules: nothing is held then, and the machine only
//   orders and numbers what it was told. The facts of a record read elsewhere (an item's
//   attributes) are FactsOf (disk_model_facts.h).
//
// The handles (ModelDisk, ModelGroup, ModelSpace) are two words, cheap to copy, and valid as long
// as the machine that gave them, or a model that holds it, lives. Two handles are equal when they
// are the same item of the same machine. Lists come in the machine's order, groups and the spaces
// of each group as they were listed, unless a member says otherwise.
//
// The one numbering of the spaces (which `list disks`, `list content` and every command that
// takes a disk or a volume read, space_names.h writing the names) is the machine's:
// - on a disk, the volumes that lie on it (a space with a volume and a piece on the disk) have
//   their places, and the free spaces with a piece on it theirs, each counted from 1 by where
//   they start on that disk (their first byte there): "<disk>-<place>" with --oss_numbers=false,
//   "Unallocated-<disk>-<k>". Where two start at one byte, as a free space of no bytes may, the
//   order in which they were listed decides. The order in which a disk manager lists its spaces
//   otherwise does not change their places;
// - "<disk>-<n>", with the operating system's numbers, is the volume whose `Number` is n;
// - the spaces of the dynamic groups, free ones too, are counted over all those groups, in the
//   order of the groups and of their spaces: "Dyn<n>" is the n-th, "Unallocated-Dyn<k>" the k-th
//   free one. Their pieces lie on several disks, so no start orders them.
//
// A space's sector is the largest sector of the disks that it lies on: a space over disks of
// 512 and 4,096 bytes counts in 4,096, which is a whole number of sectors of each.
//
// The count of sectors that a user reads and types (what `list disks` prints in sectors, and a
// `--start` or a `--size` in sectors) goes by one sector of each space, its CountSector: a basic
// space's is its disk's; the spaces of the dynamic groups all count in one, the largest sector of
// the disks of those groups, since the listing that prints them tells one sector for them all
// and not the disks that each lies on. A number of such sectors is a whole number of sectors of
// each of those disks.

namespace DiskManagement {

class ModelMachine;
class ModelGroup;
class ModelSpace;
struct ModelMachineData;

/// A piece of a disk that a space takes, in bytes.
struct ModelPiece {
  std::uint32_t DiskId = 0;
  std::uint64_t Start = 0;
  std::uint64_t Size = 0;

  /// The byte after its last, counted without overflow past the largest count.
  std::uint64_t End() const;
  bool operator==(const ModelPiece&) const = default;
};

/// A file system, as a volume holds it.
struct ModelFileSystem {
  std::u16string Label;
  /// Its kind, such as "FS_NTFS"; "FS_NONE" for a file system of no kind known.
  std::u16string Type;
  std::uint64_t Size = 0;
  std::uint64_t BlockSize = 0;
  std::uint64_t BlockCount = 0;
  std::uint64_t FreeBlockCount = 0;
  /// Whether the disk manager tells of errors in it, as a damaged file system has.
  bool HasErrors = false;
};

/// The volume of an allocated space.
struct ModelVolume {
  /// The operating system's number, which no other volume of its disks carries.
  std::uint32_t Number = 0;
  std::u16string Letter;
  /// The name by which a request names the volume.
  std::u16string Strid;
  Common::Guid Guid;
  std::u16string DevicePath;
  /// Absent where the volume holds no file system.
  std::optional<ModelFileSystem> FileSystem;
};

/// Where a system of the machine boots from.
struct ModelSystem {
  std::uint32_t BootType = 0;
  /// The space that it boots from, where it names one.
  std::optional<std::uint32_t> BootSpaceId;
};

/// The facts of a disk, for ModelMachine's constructor.
struct DiskFacts {
  std::uint32_t Id = 0;
  /// The number that users see and type.
  std::uint64_t Number = 0;
  std::uint64_t Size = 0;
  /// The bytes of a sector; 0 where none is told.
  std::uint32_t Sector = 0;
  std::u16string Strid;
  /// The group that the disk names, which the group of that ID lists (0: none).
  std::uint32_t GroupId = 0;
  /// Its partitioning scheme, such as PartitionStyle::None for a disk not yet initialised.
  std::u16string Scheme;
  /// Where it sits on its controller, and of which kind that is.
  std::u16string InterfaceType;
  std::uint32_t Host = 0;
  std::uint32_t Bus = 0;
  std::uint32_t Target = 0;
  bool IsFullyCopied = false;
};

/// The facts of a space, for ModelMachine's constructor.
struct SpaceFacts {
  std::uint32_t Id = 0;
  std::vector<ModelPiece> Pieces;
  /// The bytes that it counts free.
  std::uint64_t FreeBytes = 0;
  /// Absent for a free space.
  std::optional<ModelVolume> Volume;
  /// The name by which a mount names the space.
  std::u16string MountStrid;
  std::u16string DisplayName;
};

/// The facts of a group and its spaces, for ModelMachine's constructor.
struct GroupFacts {
  std::uint32_t Id = 0;
  /// One of the texts of PartitionStyle (partition_style.h).
  std::u16string Scheme;
  /// The IDs of the disks that it lists.
  std::vector<std::uint32_t> DiskIds;
  /// In the order listed.
  std::vector<SpaceFacts> Spaces;
};

/// The facts of a machine, for ModelMachine's constructor.
struct MachineFacts {
  std::vector<DiskFacts> Disks;
  std::vector<GroupFacts> Groups;
  std::vector<ModelSystem> Systems;
  std::uint32_t BootType = 0;
  /// The sector of the spaces of the dynamic groups, where it is told rather than read from their
  /// disks (a listing's root of the dynamic volumes tells it, and names none of their disks); 0:
  /// the largest sector of the disks of those groups.
  std::uint32_t DynamicSector = 0;
};

/// A disk of a machine.
class ModelDisk {
public:
  std::uint32_t Id() const;
  std::uint64_t Number() const;
  std::uint64_t Size() const;
  /// The bytes of a sector of this disk, the one sector in which every count of sectors on it
  /// counts (`--start`, `--size`, `--hsz_size`, `--size_measure`), whatever another disk of its
  /// group tells; 0 where it tells none (which no modelled view has).
  std::uint32_t Sector() const;
  /// The sector in which a count of sectors placed on it counts (`--start` with this disk as its
  /// target): of a disk of a dynamic group, the machine's DynamicSector; else its Sector.
  std::uint32_t CountSector() const;
  const std::u16string& Strid() const;
  const std::u16string& Scheme() const;
  const std::u16string& InterfaceType() const;
  std::uint32_t Host() const;
  std::uint32_t Bus() const;
  std::uint32_t Target() const;
  bool IsFullyCopied() const;
  /// The ID of the group that the disk names (0: none), which need not be the group that lists it.
  std::uint32_t NamedGroupId() const;
  /// The group that lists it; none where no group does.
  std::optional<ModelGroup> Group() const;
  /// The volumes that lie on it, by their places (the numbering's), and its free spaces, by theirs.
  std::span<const ModelSpace> Volumes() const;
  std::span<const ModelSpace> FreeSpaces() const;

  bool operator==(const ModelDisk&) const = default;

private:
  friend ModelMachine;
  friend struct ModelMachineData;
  ModelDisk(const ModelMachineData* machine, std::uint32_t index)
    : Machine(machine), Index(index) {}
  const ModelMachineData* Machine;
  std::uint32_t Index;
};

/// A group of a machine: disks under one partitioning scheme.
class ModelGroup {
public:
  std::uint32_t Id() const;
  /// The partition style of each of its spaces.
  const std::u16string& Scheme() const;
  /// Whether a volume manager lays out its spaces (PartitionStyle::IsDynamic), rather than a
  /// partition table.
  bool IsDynamic() const;
  /// The machine's disks that it lists, in its order.
  std::span<const ModelDisk> Disks() const;
  /// Its spaces in the order listed, which for a basic group of a model is where they start.
  std::span<const ModelSpace> Spaces() const;

  bool operator==(const ModelGroup&) const = default;

private:
  friend ModelMachine;
  friend struct ModelMachineData;
  ModelGroup(const ModelMachineData* machine, std::uint32_t index)
    : Machine(machine), Index(index) {}
  const ModelMachineData* Machine;
  std::uint32_t Index;
};

/// A space of a machine: a volume, or free space.
class ModelSpace {
public:
  /// Spaces and groups are numbered together, as a request may name either.
  std::uint32_t Id() const;
  /// Its pieces in their order; the first is where it starts.
  std::span<const ModelPiece> Pieces() const;
  /// Whether a piece of it lies on the disk of the ID.
  bool HasPieceOn(std::uint32_t diskId) const;
  /// The disk that its first piece lies on; none for a space of no pieces.
  std::optional<ModelDisk> FirstDisk() const;
  /// The largest sector of the disks that it lies on; 0 for a space of no pieces.
  std::uint32_t Sector() const;
  /// The sector in which a listing counts its start and size, and in which a count typed for a
  /// place in it counts (see the top of this file): of a dynamic group's space, the machine's
  /// DynamicSector; else the sector of the disk of its first piece. 0 where none is told.
  std::uint32_t CountSector() const;
  /// Its volume; null for a free space.
  const ModelVolume* Volume() const;
  bool IsVolume() const { return Volume() != nullptr; }
  /// Its volume's Number; 0 for a free space.
  std::uint32_t Number() const;
  /// Its volume's strid; empty for a free space.
  const std::u16string& Strid() const;
  const std::u16string& MountStrid() const;
  const std::u16string& DisplayName() const;
  /// Its group, which every space has.
  ModelGroup Group() const;
  /// Its partition style: its group's scheme.
  const std::u16string& Style() const;
  bool IsDynamic() const;
  /// Whether a system of the machine boots from it.
  bool IsBootSpace() const;

  // Its places in the numbering (see the top of this file).
  /// Its place among the volumes, or the free spaces, of the disk of the ID, from 1; 0 where it
  /// has none there.
  std::uint32_t PlaceOn(std::uint32_t diskId) const;
  /// Its place among the dynamic spaces ("Dyn<n>"), and among their free ones
  /// ("Unallocated-Dyn<k>"), from 1; 0 where it has none.
  std::uint32_t DynamicPlace() const;
  std::uint32_t DynamicFreePlace() const;

  /// The reckoning of what a space takes, uses and gives: the one reckoning, which the hold's
  /// expectations call too (disk_reckoning.h says each).
  std::uint64_t Bytes() const;
  std::uint64_t FreeBytes() const;
  std::uint64_t UsedBytes() const;
  std::uint64_t UnusedBytes() const;
  bool HasFileSystem() const;
  std::uint64_t GivableBytes() const;
  std::uint64_t Room() const;

  bool operator==(const ModelSpace&) const = default;

private:
  friend ModelMachine;
  friend struct ModelMachineData;
  ModelSpace(const ModelMachineData* machine, std::uint32_t index)
    : Machine(machine), Index(index) {}
  const ModelMachineData* Machine;
  std::uint32_t Index;
};

/// The disks, groups and spaces of one machine, shared by every copy.
class ModelMachine {
public:
  /// An empty machine: no disks, no groups.
  ModelMachine();
  /// The machine of plain facts, held to no rule of a view: a listing's, which only orders and
  /// numbers them. A group that lists a disk ID that no disk has lists no disk there, and a disk
  /// ID that two disks carry leads to the first.
  explicit ModelMachine(MachineFacts facts);

  /// In the machine's order.
  std::span<const ModelDisk> Disks() const;
  /// In the machine's order.
  std::span<const ModelGroup> Groups() const;
  /// Every space, group by group, each group's in its order.
  std::span<const ModelSpace> Spaces() const;
  std::span<const ModelSystem> Systems() const;
  std::uint32_t BootType() const;
  /// The one sector in which the spaces of the dynamic groups are counted (see the top of this
  /// file): as told, else the largest sector of the disks of the dynamic groups; 0 where there
  /// are none.
  std::uint32_t DynamicSector() const;

  /// The disk of the ID; none where no disk has it.
  std::optional<ModelDisk> DiskOfId(std::uint32_t id) const;
  /// The space of the ID; none where it names a group or nothing.
  std::optional<ModelSpace> SpaceOfId(std::uint32_t id) const;
  /// The group of the ID; none where it names a space or nothing.
  std::optional<ModelGroup> GroupOfId(std::uint32_t id) const;

  // The numbering (see the top of this file).
  /// The volumes that lie on the disk of the ID, by their places.
  std::span<const ModelSpace> VolumesOn(std::uint32_t diskId) const;
  /// The free spaces with a piece on the disk of the ID, by their places.
  std::span<const ModelSpace> FreeSpacesOn(std::uint32_t diskId) const;
  /// The spaces of the dynamic groups, free ones too, in the order that names them.
  std::span<const ModelSpace> DynamicSpaces() const;
  /// The volume at the place on the disk, from 1.
  std::optional<ModelSpace> VolumeAt(std::uint32_t diskId, std::uint64_t place) const;
  /// The index-th free space on the disk, from 1.
  std::optional<ModelSpace> FreeSpaceAt(std::uint32_t diskId, std::uint64_t index) const;
  /// "Dyn<place>".
  std::optional<ModelSpace> DynamicAt(std::uint64_t place) const;
  /// "Unallocated-Dyn<index>".
  std::optional<ModelSpace> DynamicFreeAt(std::uint64_t index) const;

  /// The piece of a free space that ends where `piece` starts on its disk, from which a revision's
  /// `Offset` of the volume lying there counts, and the one that starts where it ends; none where
  /// no free space does. Where two would, the last listed.
  std::optional<ModelPiece> FreePieceInFront(const ModelPiece& piece) const;
  std::optional<ModelPiece> FreePieceBehind(const ModelPiece& piece) const;

  /// Whether the space is one of this machine's.
  bool Holds(const ModelSpace& space) const;

private:
  std::shared_ptr<const ModelMachineData> Data;
};

}  // namespace DiskManagement
