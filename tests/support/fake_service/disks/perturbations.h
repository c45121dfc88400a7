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
  /// Whether it is one of the service's own choices for the kind of change (see Perturb).
  bool Choice = false;
  /// Makes the answer so perturbed; apart, as a service needs only the one it answers with.
  std::function<DiskManagement::View()> Answer;

  /// "<item>, <field>: <change>".
  std::string Describe() const;
};

/// Every single perturbation of `answered`, the correct answer to a change of `kind` of the view
/// `sent`. A perturbation is the service's choice where docs/wire.md leaves that to the service,
/// and only there:
///  - under any kind, the number of a space, changed to one that nothing in its machine carries
///    and that the view names nowhere (no other item, no line of the plan);
///  - under a copy, the target disk's signature (on the machine's disk and on its group's copy);
///  - under a creation, a put into a free space, a copy or an automatic mapping, of a volume that
///    the change made: its strid or its GUID, changed to one that no other volume carries, where it
///    is mounted (`MountStrid`) and its device path;
///  - under a creation, a put into a free space or a mapping into free room, of a volume made: the
///    bytes that its space counts free, up to its size; its number; its file system's free blocks,
///    up to their count, and its names for people (`FSTypeHuman`, `TypeShort`); a sector size of 0
///    (none told); under a creation, also whether it is primary, which the context here leaves
///    open;
///  - under a copy, a creation, a put or an automatic mapping, where a piece of a volume that it
///  made
///    starts, moved on inside its disk with the room behind it listed as a free space of its own;
///  - under a copy, a deletion, a creation, a revision, a put, a conversion or a mapping of
///  volumes,
///    a free space of a disk that the change lays out split in two;
///  - when a source is read, the source as the backup holds it and the encryption read from it,
///    but for what ties its items together: each disk's identity and size, its group, its pieces,
///    and a space's group, pieces and (where it has one piece) size.
/// Everything else is refused by a client that holds the answer to what it asked.
std::vector<Perturbation> Perturb(const DiskManagement::View& sent,
                                  const DiskManagement::View& answered, ChangeKind kind);

}  // namespace Fake
