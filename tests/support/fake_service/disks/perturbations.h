#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/disk.h"

// Every single way of answering a change otherwise than its correct answer: each field of each
// item changed, a piece or a space moved, a word or a line of the plan changed, dropped, repeated
// or added. A test holds the client to refusing each, and a service that contradicts itself
// answers with them in turn.

namespace Fake {

/// The kinds of change that the disk manager answers with a new view, as far as what its answer
/// may leave to the service differs.
enum class ChangeKind {
  Copy,
  CopyMbr,
  Delete,
  Create,
  Revise,
  Put,
  Convert,
  Source,
  Setting,
  AutomapDisks,
  AutomapVolumes,
};

/// The kind of the change that the plan line stands for; Setting for a line of no other kind.
ChangeKind KindOfLine(std::string_view line);

struct Perturbation {
  enum class Shape {
    /// One value of the view, at any depth, changed, cleared or set.
    Field,
    /// A piece of a space moved to another disk or another place, with the disk's own list.
    Piece,
    /// A space listed in another group, or at another place of its group's list.
    Listing,
    /// A free space split in two, which together cover the same room.
    Split,
    /// A word of a line of the plan changed, or a line dropped, repeated or added.
    Line,
  };
  Shape What = Shape::Field;
  /// What the perturbation tries: one field changed on its own; a field of an item that the change
  /// may touch given the value that another item carries in the same field; or fields that follow
  /// each other changed together, consistently, or a bound that ties them broken.
  enum class Kind {
    Single,
    OtherItems,
    Pairs,
  };
  Kind Of = Kind::Single;
  /// The item, as "space 206 (volume 'vol-2-1')", "free space 207 on disk 2", "disk 2",
  /// "group 201", "the target", "the view" or "plan line 2 'CopyDisk 1 3'".
  std::string Item;
  /// The field within the item ("SpaceVolume.Letter", "SubDisks.0.Start"), or the word of a line.
  std::string Field;
  /// How it changed ("'C' -> 'Cx'", "to disk 3", "dropped").
  std::string Change;
  /// Texts, one of which a refusal that names the item holds: a strid, a number of the item, the
  /// line.
  std::vector<std::string> ItemNames;
  /// What a refusal that names the field holds; empty where no single field stands for it.
  std::string FieldName;
  /// The value that the correct answer holds there, and the value that this one holds instead,
  /// as a refusal shows them ("'C'", "20971520", "nothing", a secret as stars); empty where the
  /// item itself is gone and no value stands for it.
  std::string Implied;
  std::string Answered;
  /// Of the number of a space or a group itself, the number of the same item in the view sent,
  /// which a refusal may name in the place of the one implied.
  std::string ImpliedAsSent;
  /// Of the number of a space or a group itself, which the service gives, the bound that a
  /// refusal names in the place of a value implied, which the client cannot know: a number of its
  /// own, which no other item carries.
  std::string ImpliedBound;
  /// Of fields changed together, each other field that a refusal may name in the place of
  /// `FieldName`, with the value implied and the value answered there.
  struct Naming {
    std::string FieldName;
    std::string Implied;
    std::string Answered;
  };
  std::vector<Naming> OrNaming;
  /// Whether it is one of the service's own choices for the kind of change (see Perturb).
  bool Choice = false;
  /// Makes the answer so perturbed; apart, as a service needs only the one it answers with.
  std::function<DiskManagement::View()> Answer;

  /// "<item>, <field>: <change>".
  std::string Describe() const;
};

/// Every perturbation of `answered`, the correct answer to a change of `kind` of the view `sent`:
/// each field changed on its own; each field of each item that the change may touch (a volume
/// that it made or answered, a space or a free space on a disk that it lays out, that disk and the
/// group's copy of it) given the value that each other item carries in the same field; and fields
/// that follow each other changed together (a file system's block size with its counts, a strid
/// with its number, a piece with its disk's list and the group's copy, free bytes with free blocks,
/// a volume laid again elsewhere or of another size with its counts and the free room around it),
/// with the bounds that tie them broken. `mayResize` tells of a copy whose request leaves the
/// sizes of the copies to the service, `recovery` of the options that a setting of the
/// recovery asked, and `signature` of the signature mode that a copy sent. Which values are the
/// service's, and within which bounds, docs/wire.md says, as documented_choices.h reads it: not
/// the client's own data of them, so that a choice that the client widens alone is refused.
///
/// A perturbation is the service's choice where docs/wire.md leaves that to the service, and only
/// there:
///  - under any kind, as every change's choices leave it, the number of a space, changed to one
///    that nothing in its machine carries and that the view names nowhere (no other item, no line
///    of the plan);
///  - of a disk that the change touches, a field that the kind's data leave to the service
///    (a copy's signature, a conversion's MBR), within its bound, on the machine's disk and on
///    each group's copy alike: a copy's signature where its mode asks a new one (none, or one
///    that neither disk of the copy nor any other disk carries), or whichever fits (besides, the
///    source disk's or the target's own);
///  - of the view, a field that the kind's data leave to the service within its bound: whether the
///    recovery verifies, as `recovery` asks it, and the encryption read with a source;
///  - under a creation, a put into a free space, a copy or an automatic mapping, of a volume that
///    the change made: its strid, GUID, device path, device name and where it is mounted
///    (`MountStrid`), each none (but the strid) or one that no other volume carries;
///  - of a volume that a creation, a put or a mapping laid, into free room or onto a volume: the
///    bytes that its space counts free, up to its size; its file system's block size, a power of
///    two, with its count of blocks its size in them; its free blocks, up to their count; of one
///    laid into free room, its number, one that no other volume of its disk has, and a sector size
///    of 0 (none told); its names for people (`FSTypeHuman`, `TypeShort`) under a creation, or
///    where a file system is asked; under a creation, also whether it is primary, and, where no
///    file system is asked, its file system's kind or none;
///  - where a volume that the change made lies: under a creation, inside the free space asked,
///    where no offset is asked, and of a size of its own where none is asked; under a put into a
///    free space, inside it, of its size; under a mapping, inside the free room sent, no larger;
///    under a copy, inside its stretch of room, and of a size of its own where the request allows,
///    with the room that it leaves listed as free;
///  - under a copy, a deletion, a creation, a revision, a put, a conversion or a mapping of
///    volumes, a free space of a disk that the change lays out split in two;
///  - when a source is read, the source as the backup holds it, but for what ties its items
///  together: each disk's identity and size, its group, its pieces,
///    and a space's group, pieces and (where it has one piece) size.
/// Everything else is refused by a client that holds the answer to what it asked.
std::vector<Perturbation> Perturb(
    const DiskManagement::View& sent, const DiskManagement::View& answered, ChangeKind kind,
    bool mayResize = false, const DiskManagement::RestoreBackupOptions& recovery = {},
    DiskManagement::NtSignatureMode signature = DiskManagement::NtSignatureMode::NT_SIGNATURE_NEW);

}  // namespace Fake
