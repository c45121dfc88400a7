#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "interfaces/disk.h"

// The values that a change leaves to the disk manager, as data: each kind of change declares, in
// its own file, the fields of the volume that it lays which the service chooses, each with the
// bound that its choice keeps (docs/wire.md, "What each change's answer must be"). The hold takes
// such a value from the answer once it is within its bound, and names the item, the field, the
// value answered and the bound where it is not. Every other field the hold computes.

namespace DiskManagement::Detail {

/// A field of a space, of its volume or of its file system that a change may leave to the service.
enum class Chosen {
  MountStrid,
  FreeSpace,
  Strid,
  VolumeGuid,
  DevicePath,
  DeviceName,
  Number,
  IsPrimary,
  SectorSize,
  TypeShort,
  /// Its file system's: the count of blocks then follows, the size in those blocks.
  BlockSize,
  FreeBlockCount,
  FSTypeHuman,
  FSType,
};

/// What a value chosen must keep.
enum class Bound {
  /// Any value: a name for people, a flag, a kind.
  Any,
  /// Not empty, and carried by no other volume of the machine answered (nor, for a volume laid
  /// into free room, by any volume of the view sent).
  OwnName,
  /// Empty (a null GUID), or carried by no other volume (or space) of the machine answered.
  OwnOrEmpty,
  /// Not 0, and carried by no other volume on its disk.
  OwnOnItsDisk,
  PowerOfTwo,
  /// No more than its space's `Size`.
  UpToSize,
  /// No more than its file system's `BlockCount`.
  UpToBlockCount,
  /// Its disk's `SectorSize`, or 0 (none told).
  DiskSectorOrNone,
};

struct Choice {
  Chosen Field;
  Bound Within;
};

/// Each kind's choices, declared in the file of the kind. A revision of the file system asked
/// leaves its names for people to the service; a creation, besides, the names and number of the
/// volume, whether it is primary, the sectors that it tells, its free bytes and its file system's
/// blocks and kind. A put onto a volume (by an Apply or a mapping) leaves the bytes that its space
/// counts free and its file system's blocks; a put into free room, besides, its names and number
/// and the sectors that it tells. A copy leaves the names of each volume that it lays.
extern const std::span<const Choice> ReformatChoices;
extern const std::span<const Choice> CreationChoices;
extern const std::span<const Choice> OntoChoices;
extern const std::span<const Choice> IntoChoices;
extern const std::span<const Choice> CopyChoices;

/// The path of the field as a refusal names it.
std::string_view PathOf(Chosen field);

/// Where the choices of one volume are measured.
struct ChoiceScope {
  /// The machine of the view sent and of the view answered.
  const Computer& Sent;
  const Computer& Answered;
  /// The space that the answer lays the volume in, which the other volumes are told apart from.
  const Space& Answer;
  /// The disk that the volume lies on, and its sector size.
  std::uint32_t Disk = 0;
  std::uint32_t SectorSize = 0;
  /// Whether the volume is laid into free room, and so new to the view sent.
  bool New = false;
};

/// Takes into `implied` the value of the answer for each field of `choices`, in their order, once
/// it is within its bound; a field that either side lacks (a volume or a file system) is left to
/// the comparison. Returns what a refusal says of the first value out of its bound, else nothing.
std::u16string TakeChoices(std::span<const Choice> choices, Space& implied,
                           const ChoiceScope& scope);

}  // namespace DiskManagement::Detail
