#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/disk.h"

// The values that a change leaves to the disk manager, as data: each kind of change declares, in
// its own file, every value that the service chooses (a field of the volume that it lays, of the
// disk that it touches or of the view, or a part of the layout), each with the bound that its
// choice keeps and, where the choice is open only in some requests, when it is (docs/wire.md,
// "What each change's answer must be"). A bound of one value (a name, a number, a block, a
// signature) means the same in every kind, and is held here, whole (TakeChoices); a bound of the
// layout (where pieces start, their size) depends on the room that the kind names, and the kind
// holds it beside its choices, whole, in one function of its file (`OutsideItsRoom`, `LayCopy`),
// but for how free room is split, which every kind holds alike (LayFreeRoom). The hold takes such
// a value from the answer once it is within its bound, and names the item, the field, the value
// answered and the bound where it is not. Every other value the hold computes.

namespace DiskManagement::Detail {

/// A value that a change may leave to the service, by the item that holds it.
enum class Chosen {
  // The volume laid, its space and its file system.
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
  /// The number of a space (or, of every change's choices, of a group too), which the
  /// comparison's matching reads.
  ID,
  /// Where its pieces start, and its size (that of its pieces).
  Start,
  Size,
  /// Whether it has a file system at all.
  FileSystem,
  // The disk that the change touches, on each group's copy of it alike.
  NTSignature,
  HasMbr,
  // The view.
  VerifyBefore,
  VerifyAfter,
  Source,
  CryptoInformation,
  /// A mapping's contexts: the space that each source goes to.
  TargetSpaceId,
  // The layout: how the free room of each disk touched is split into free spaces.
  FreeRoom,
};

/// Which item holds the value.
enum class Item { Volume, Disk, View, Layout };
Item ItemOf(Chosen field);

/// What a value chosen must keep.
enum class Bound {
  /// Any value: a name for people, a flag, a kind.
  Any,
  /// Not empty, and carried by no other volume of the machine answered (nor, for a volume laid
  /// into free room, by any volume of the view sent).
  OwnName,
  /// Empty (a null GUID), or carried by no other volume (or space) of the machine answered.
  OwnOrEmpty,
  /// Not 0, and carried by no other volume on its disk: a rule of every view, which the
  /// description holds (view_validity.h).
  OwnOnItsDisk,
  /// Not 0, and carried by no other group or space of the view answered.
  OwnNumber,
  /// A file system's block: a power of two, no less than its disk's sector size where the disk
  /// tells it, and no more than the file system's `Size`.
  PowerOfTwo,
  /// No more than its space's `Size`.
  UpToSize,
  /// The free bytes of a volume whose file system the service lays: where it has a file system,
  /// its free blocks in bytes (`FreeBlockCount` times `BlockSize`), which it then follows; else
  /// no more than its space's `Size`.
  FreeBlocks,
  /// No more than its file system's `BlockCount`.
  UpToBlockCount,
  /// Its disk's `SectorSize`, or 0 (none told): a rule of every view, which the description holds.
  DiskSectorOrNone,
  /// Inside the room that the change names (the free space asked, the target disk, the free room
  /// of the view sent), over no other space. The kind holds it beside its choices, since the room
  /// is the kind's; that it lies on whole sectors of its disk, the description of every view holds.
  InsideItsRoom,
  /// No less than the bytes that the source uses, inside its room, and whole sectors of its disk;
  /// held by the kind as InsideItsRoom is.
  NoLessThanUsed,
  /// As the view sent held it, or as the request asks where it asks.
  AsSentOrAsked,
  /// As the backup holds it, but for what ties its items together.
  AsRead,
  /// Free spaces that cover the free room exactly, each on the disk alone; where one stretch of
  /// the room is split into several, each split on a sector boundary of the disk (where told).
  /// Held alike for every kind, where the free room is laid (LayFreeRoom).
  CoversTheRoom,
  /// A space of the view sent, held to its place.
  ByPlace,
  /// A disk's signature of its own: 0 (none told), or a number that neither the source disk nor
  /// the target disk carried in the view sent, and that no other disk of the machine answered
  /// carries.
  NewSignature,
  /// The source disk's signature, the target disk's own, or a new one as `NewSignature` bounds it.
  KeptOrNewSignature,
};

/// When a choice is open: in every request of its kind, or only in some.
enum class When {
  Always,
  FileSystemAsked,
  /// A file system asked of a volume that had none, which the service then lays.
  FileSystemLaid,
  NoFileSystemAsked,
  NoOffsetAsked,
  NoSizeAsked,
  /// The request leaves the service to resize what it copies.
  MayResize,
  /// The request asks a new signature for the disk that it copies onto (`NT_SIGNATURE_NEW`), or
  /// whichever fits (`NT_SIGNATURE_AUTO`).
  NewSignatureAsked,
  AnySignatureAsked,
};

/// What a request asked, which says which choices are open.
struct Circumstances {
  bool FileSystemAsked = false;
  bool FileSystemLaid = false;
  bool OffsetAsked = false;
  bool SizeAsked = false;
  bool MayResize = false;
  /// The signature mode that a copy sent; as options without one ask it.
  NtSignatureMode Signature = NtSignatureMode::NT_SIGNATURE_NEW;
};

struct Choice {
  Chosen Field;
  Bound Within;
  When If = When::Always;
};

/// Each kind's choices, declared in the file of the kind (the paths of Apply in
/// partition_plan_expectation.cpp), where a comment says what the kind leaves open and why.
extern const std::span<const Choice> RevisionChoices;
extern const std::span<const Choice> CreationChoices;
extern const std::span<const Choice> OntoChoices;
extern const std::span<const Choice> IntoChoices;
extern const std::span<const Choice> CopyChoices;
extern const std::span<const Choice> MbrCopyChoices;
extern const std::span<const Choice> DeletionChoices;
extern const std::span<const Choice> ConversionChoices;
extern const std::span<const Choice> SourceChoices;
extern const std::span<const Choice> RecoveryOptionChoices;
extern const std::span<const Choice> DiskMappingChoices;
extern const std::span<const Choice> VolumeMappingChoices;

/// What every kind of change leaves to the service besides its own choices: the numbers of the
/// groups and spaces, which it may give anew, each standing for the item of the view sent that the
/// comparison matches with its own (view_difference.h), each its own and not 0.
extern const std::span<const Choice> EveryChangeChoices;

/// A kind of change as docs/wire.md names it, and the lists of what it leaves open; where its
/// requests always ask alike (a mapping asks nothing of the volumes that it lays), what they ask,
/// which closes the choices of its lists that such a request never opens.
struct KindChoices {
  std::string_view Kind;
  std::vector<std::span<const Choice>> Lists;
  std::optional<Circumstances> Asked = std::nullopt;
};

/// Every kind of change, with its choices.
const std::vector<KindChoices>& EveryKindsChoices();

/// Whether the choices leave the field to the service in a request of these circumstances (by
/// default, one that asks nothing).
bool Leaves(std::span<const Choice> choices, Chosen field, const Circumstances& asked = {});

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
  /// What the request asked, which says which of the choices are open.
  Circumstances Asked = {};
};

/// Takes into `implied` the value of the answer for each field of the volume that `choices` leave
/// open in the request, in their order, once it is within its bound; a field that either side
/// lacks (a volume or a file system) is left to the comparison. Returns what a refusal says of the
/// first value out of its bound, else nothing.
std::u16string TakeChoices(std::span<const Choice> choices, Space& implied,
                           const ChoiceScope& scope);

/// Where the choices of one disk are measured.
struct DiskScope {
  /// The machine answered, whose other disks a new signature is told apart from.
  const Computer& Answered;
  /// The signatures that the source disk and the target disk carried in the view sent.
  std::uint32_t SourceSignature = 0;
  std::uint32_t OwnSignature = 0;
  /// What the request asked, which says which of the choices are open.
  Circumstances Asked = {};
};

/// Takes into the disk of the machine expected the value of the disk answered for each field of
/// the disk that `choices` leave open in the request, once it is within its bound (the caller
/// copies the disk to the groups' copies). Returns what a refusal says of the first value out of
/// its bound, else nothing.
std::u16string TakeDiskChoices(std::span<const Choice> choices, Disk& implied, const Disk& answered,
                               const DiskScope& scope);

}  // namespace DiskManagement::Detail
