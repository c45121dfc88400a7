#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/common/shown_value.h"
#include "domains/disk_new_view/model_layout.h"
#include "framework/utils/size.h"
#include "framework/utils/volume_variant.h"
#include "types/disk.h"

// The one lookup of disks and volumes, for every command that names them: finds what the user
// names (disks by number, volumes by number, letter, GUID, a disk-and-volume pair or an alias) in
// the model's machine of the disk manager's description of a machine or of a backup
// (DiskManagement::ModelMachine, model_layout.h), and answers that machine's own disks and spaces.
//
// A disk number is the one that users type; a disk ID is the disk manager's `ID`. Walks go over
// groups, spaces and disks in the machine's order. A space lies on a disk when it has a volume and
// a piece on that disk; a space without a volume is free space.
//
// What the user names is found once, and only when one thing answers to it: where two disks carry
// the number, or two volumes the number, letter, GUID or strid asked for, the lookup throws
// Code::InvalidArgument and lists them, so that no command acts on one that the user may not
// have meant. What is found is what the action gets: a disk found by its number is refused when
// another disk carries its ID, which is what the disk manager is sent, and a volume found by its
// letter or GUID is that volume, wherever its group's disks say they are. The Find functions
// answer null for what is not there; the others throw a Common::Error that names it.
//
// Each section below is the work of one source file, named beside it; what those files share
// lies in disk_layout_walks.h and disk_lookup_refusals.h. The volumes of a backup as the disk
// manager opens them are found in backup_volume_strids.h.

namespace DiskManagement {
class DiskModel;
enum class Side;
}  // namespace DiskManagement

namespace CommandLine {

using DiskPtr = std::shared_ptr<DiskManagement::Disk>;
using SpacePtr = std::shared_ptr<DiskManagement::Space>;
using GroupPtr = std::shared_ptr<DiskManagement::DiskGroup>;
using DiskGroups = std::vector<GroupPtr>;

using DiskManagement::ModelDisk;
using DiskManagement::ModelGroup;
using DiskManagement::ModelMachine;
using DiskManagement::ModelSpace;
using DiskManagement::ModelVolume;
using FoundDisk = std::optional<ModelDisk>;
using FoundSpace = std::optional<ModelSpace>;

// Disks (disk_lookup.cpp).

/// The disk of the number; none when there is none. Throws Code::InvalidArgument when another
/// disk carries the number, or the ID of the one found, and Code::AnswerContradicted when the
/// group that it names lists other disks.
FoundDisk FindDisk(const ModelMachine& machine, std::uint32_t number);
/// The disk of the ID; none when there is none. Two disks of the ID throw Code::InvalidArgument.
FoundDisk FindDiskByID(const ModelMachine& machine, std::uint32_t diskId);
/// Throws Code::DiskNotFound, over an error that names the number, when no disk has it.
ModelDisk GetDisk(const ModelMachine& machine, std::uint32_t number);
std::uint32_t GetDiskID(const ModelMachine& machine, std::uint32_t number);
/// The IDs of the disks of the numbers, in order, as GetDiskID finds them. Two numbers of one disk
/// ("1" and "01") are refused with Code::InvalidArgument, quoting the option and both.
std::vector<std::uint32_t> GetDiskIDs(const ModelMachine& machine,
                                      std::span<const std::uint32_t> numbers,
                                      std::string_view option);
/// The first group with a space, free ones too, on the disk.
std::optional<ModelGroup> FindGroupByDiskID(const ModelMachine& machine, std::uint32_t diskId);
/// The sector in which a count of sectors on the disk of that number on that side of the model
/// counts (ModelDisk::CountSector): a basic disk's own; for a disk of a dynamic group, the one
/// sector of the dynamic spaces, in which `list disks` prints them. Throws Code::DiskNotFound,
/// Code::InvalidArgument when another disk carries the number (as FindDisk), or
/// Code::NoSectorSize when none is told.
std::uint32_t GetSectorSize(const DiskManagement::DiskModel& model, std::uint32_t number,
                            DiskManagement::Side side);
/// That of the first disk of that side's list, as GetSectorSize finds it by its number: the
/// backup's first disk, in whose sectors the recoveries count `--size`, and `--start` where no
/// target disk places it. 512 when it cannot be had, the failure traced. That includes a first
/// disk whose number another disk carries: the refusal of the twin is not passed on, and the
/// sector size is then 512.
std::uint64_t GetDefaultSectorSize(const DiskManagement::DiskModel& model,
                                   DiskManagement::Side side);
/// Whether every disk of every group is fully copied; true for no groups.
bool AreAllDisksFullyCopied(const ModelMachine& machine);

// Spaces (space_lookup.cpp).

FoundSpace FindSpaceByVolumeNumber(const ModelMachine& machine, std::uint32_t diskId,
                                   std::uint32_t number);
/// The index-th volume on the disk, from 1, by where the volumes start there (the numbering,
/// model_layout.h). A disk on which two volumes carry one number is not counted: that throws,
/// with the two.
FoundSpace FindSpaceByIndex(const ModelMachine& machine, std::uint32_t diskId, std::uint32_t index);

/// The one space whose volume `matches`; none when there is none. Two or more throw
/// Code::InvalidArgument, which quotes `named` and lists them.
FoundSpace FindOneVolume(const ModelMachine& machine,
                         const std::function<bool(const ModelVolume&, const ModelSpace&)>& matches,
                         std::u16string_view named);

/// The index-th free space with a piece on the disk, from 1, by where they start there.
FoundSpace FindUnallocatedSpace(const ModelMachine& machine, std::uint32_t diskId,
                                std::uint32_t index);
/// The first free space that starts on the disk and holds the offset (`Start <= offset < Start +
/// Size` of its first piece, in the sectors of that disk, never of another disk of its group),
/// which `start` then becomes, counted from the free space's start in bytes. Without a start, the
/// first free space on the disk.
FoundSpace FindUnallocatedSpaceAt(const ModelMachine& machine, std::uint32_t diskId,
                                  std::optional<Utils::Size>& start);

/// The space of `now` that was `space` in `before`, an earlier layout of the same view, whose IDs
/// may since name other spaces: the volume of the same strid (two of it throw), or else the first
/// free space that lies within the pieces of `space`, on disks of the same strids. None when it is
/// gone, or taken.
FoundSpace FindSameSpace(const ModelMachine& now, const ModelMachine& before,
                         const ModelSpace& space);
/// The target of a step planned in `planned` by the ID `plannedId` of its space, in `now`, the
/// layout that the steps since have left: the ID is followed to the space that it named then, and
/// that space found again as FindSameSpace finds it. Throws Code::VolumeNotFound when no space of
/// `planned` has the ID, and Code::SpaceNotFound when the space is gone, or was taken by the
/// volumes recovered into it before.
ModelSpace GetPlannedSpaceNow(const ModelMachine& now, const ModelMachine& planned,
                              std::uint32_t plannedId);

// The client's own names of the dynamic groups' spaces (space_aliases.cpp).

/// The alias "Dyn", in any case.
bool IsDynAlias(const VolumeVariant& specification);

/// Whether the form names one space in the client's numbering, the one that the listings show: a
/// number, a letter, a GUID, a disk-and-volume pair, "Unallocated-<disk>-<k>", "Dyn<n>" or
/// "Unallocated-Dyn[<k>]", in any case. Any other text is no name of ours, such as a pattern of
/// the disk manager's.
bool IsOwnVolumeName(const VolumeVariant& specification);

/// The names of space_names.h, in any letter case, which the listings show: "Dyn<n>" is the n-th
/// space of all the dynamic groups, free ones too, counted from 1 over the groups in order;
/// "Unallocated-Dyn<k>" the k-th free one of them, and "Unallocated-Dyn" the first.
/// Throws Code::InvalidArgument for "Dyn" without a number, or a number that does not read, and
/// Code::SpaceNotFound when there is no such space.
ModelSpace GetSpaceByAlias(const ModelMachine& machine, const VolumeVariant& specification);

// What the user typed (volume_names.cpp).

/// By number, by a letter of one character, or by GUID; false for any other form. The zero GUID
/// names no volume.
bool MatchesVolume(const ModelVolume& volume, const VolumeVariant& specification);

/// The space of the volume that a pair, number, letter or GUID names: a pair by the volume's own
/// number on its disk; the others by the one volume that answers, on the last of `diskNumbers`
/// when there are any, else on any disk, wherever its group's disks say they are. None when that
/// disk has no such volume. A number, letter or GUID that volumes of two disks, or two volumes of
/// one, answer to throws Code::InvalidArgument with them; Code::NoDiskForVolume when no volume
/// anywhere answers, and Code::CannotDefineVolume for a form that names no one volume. Not for
/// aliases.
FoundSpace FindNamedVolume(const ModelMachine& machine, const VolumeVariant& specification,
                           const std::optional<std::vector<std::uint32_t>>& diskNumbers);
/// The same, but Code::VolumeNotFound, over an error that names it, for a volume that is not there.
ModelSpace GetNamedVolume(const ModelMachine& machine, const VolumeVariant& specification,
                          const std::optional<std::vector<std::uint32_t>>& diskNumbers);

/// The space of any form; none when the disk has no such volume.
FoundSpace GetSpace(const ModelMachine& machine, const VolumeVariant& specification);

// What the disk manager finds by a pattern, held to what the pattern names (space_patterns.cpp).

/// Holds the spaces that the disk manager answered for `pattern` in `side`, the view's source or
/// target that it searched, and throws Code::AnswerContradicted, naming what was asked (as the line
/// shows it) and what was answered, for any that the pattern cannot have named:
/// - each space answered is the one space of `side` that its ID leads to, with the same volume,
///   strid or free space (the ID is what later requests carry);
/// - a pattern in a form of the client's numbering (space_names.h), as the disk manager reads it,
///   names one space, or none, and nothing else is answered: "<disk>-<n>" the n-th volume of the
///   disk, "oss_number#<disk>-<n>" the volume whose number is n, "Unallocated-<disk>-<k>",
///   "Dyn<n>" and "Unallocated-Dyn<k>" the spaces that `list disks` names so, a letter with or
///   without its colon the volume of that letter, a GUID the volume that carries it, and digits
///   alone the volume of that number on any disk (one that two volumes carry throws
///   Code::InvalidArgument, naming both; one that none carries names no space);
/// - so does the strid of a volume of `side`.
/// A null side holds no space. Any other pattern is the disk manager's to read.
void HoldSpacesToPattern(const ModelMachine* side, const Common::TypedValue& pattern,
                         std::span<const SpacePtr> answered);

/// The pattern by which the disk manager reads a name that the listings show: with `byNumber`, a
/// disk-and-volume pair "<disk>-<n>" is the volume whose number is n, "oss_number#<disk>-<n>" in
/// the disk manager's words, where its bare pair counts places; any other name is its own pattern.
/// The pattern's shown form is made of what the line shows of the name.
Common::TypedValue PatternOfName(const Common::TypedValue& name, bool byNumber);

/// The same of the disks answered for `pattern` in `side` (disk_patterns.cpp):
/// - each disk answered is the one disk of `side` that its ID leads to, of the same number and
///   strid;
/// - a pattern of a disk's number as the listings write it ("1", "01", "Disk 1") names the disk of
///   that number, or none (a number that two disks carry throws Code::InvalidArgument, naming
///   both; one that none carries, or too large for any, names no disk), and nothing else is
///   answered;
/// - so does the strid of a disk of `side`.
/// A null side holds no disk. Any other pattern is the disk manager's to read.
void HoldDisksToPattern(const ModelMachine* side, const Common::TypedValue& pattern,
                        std::span<const DiskPtr> answered);

// From a volume option to its space, the steps that every recovery takes, of a backup's volumes
// and of a machine's (recovery_spaces.cpp).

/// The volume that a disk-and-volume pair names when `byPlace`: its number is then the place of
/// the volume on the disk, from 1, free space not counted, and the result carries the volume's own
/// number. Code::InvalidVolumeNumber, quoting the place, when the disk has no volume there. Any
/// other form, and any form without `byPlace`, is given back as it is.
VolumeVariant PlaceVolume(const ModelMachine& machine, const VolumeVariant& specification,
                          bool byPlace);
/// The space itself, when it holds a volume. A free space, or none, is no source: there is nothing
/// in it to recover or mount, and Code::VolumeNotFound is thrown over an error that quotes `named`
/// and says what it found.
ModelSpace RequireSourceVolume(const FoundSpace& space, std::u16string_view named);
/// The space of a volume to recover, mount or back up: the space that GetTargetSpace finds for the
/// form, which must hold a volume (RequireSourceVolume).
ModelSpace GetSourceSpace(const ModelMachine& machine, const VolumeVariant& specification,
                          bool byPlace,
                          const std::optional<std::vector<std::uint32_t>>& diskNumbers);
/// The spaces of the volumes that a list names, one for each, as GetSourceSpace finds them. Two
/// names that were found to be one space ("1-1" and "C", "Dyn5" and "Unallocated-Dyn2") are
/// refused with Code::InvalidArgument, quoting the option and both names: the command would act
/// on the one volume twice.
std::vector<ModelSpace> GetSourceSpaces(
    const ModelMachine& machine, std::span<const VolumeVariant> specifications, bool byPlace,
    const std::optional<std::vector<std::uint32_t>>& diskNumbers, std::string_view option);
/// The same refusal, of spaces found otherwise: `spaces[i]` is what `specifications[i]` named.
void RequireEachSpaceOnce(std::span<const ModelSpace> spaces,
                          std::span<const VolumeVariant> specifications, std::string_view option);
/// The space to recover into: of an alias, its space, free ones too; for "unallocated-<disk>-<k>"
/// the k-th free space of the disk, none when the disk has none there; of any other form the
/// volume that GetNamedVolume finds for the placed form, on the last of `diskNumbers` when there
/// are any.
FoundSpace GetTargetSpace(const ModelMachine& machine, const VolumeVariant& specification,
                          bool byPlace,
                          const std::optional<std::vector<std::uint32_t>>& diskNumbers);

/// A source space and the target space that it goes to.
struct SpacePair {
  std::uint32_t Source = 0;
  std::uint32_t Target = 0;

  bool operator==(const SpacePair&) const = default;
};

/// A volume as the user typed it for --target_volume, free space too ("unallocated-2-1").
std::u16string TargetVolumeText(const VolumeVariant& specification);
/// Refuses, with Code::InvalidArgument that quotes the option and both names, a target space that
/// the last pair shares with an earlier one from `first` on: the second volume recovered there
/// would overwrite the first. `targets[i]` names the target of `pairs[first + i]`.
void RequireOwnTargetSpace(const std::vector<SpacePair>& pairs, std::size_t first,
                           const std::vector<VolumeVariant>& targets, std::string_view option);

}  // namespace CommandLine
