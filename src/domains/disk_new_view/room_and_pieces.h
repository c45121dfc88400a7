#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domains/disk_new_view/disk_reckoning.h"
#include "domains/disk_new_view/service_choices.h"
#include "domains/disk_new_view/view_items.h"

// What the expectations of the kinds of change share beside the items of a view (view_items.h):
// the arithmetic of the room on a disk and of the pieces that take it, and the fields of a volume
// that a change lays anew. Only the component's own files include it.

namespace DiskManagement::Detail {

using Room = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// Numbers as the plan's lines write them.

std::string Decimal(std::uint64_t value);

// Room on a disk, as the ranges of bytes [start, end).

Room Merged(Room room);
Room Minus(const Room& from, const Room& taken);
void AddPieces(Room& room, const Space& space, std::uint32_t disk);
Room FreeOn(const Computer& machine, std::uint32_t disk);
Room PiecesOf(const Space& space, std::uint32_t disk);
std::vector<std::uint32_t> DisksUnder(const Space& space);

/// The disk's free room in the view expected: that of the view sent, with the room `freed` and
/// without the room `taken`. How that room is split into free spaces is the service's where the
/// kind's `choices` leave it: the free spaces answered on the disk are taken where they cover it
/// exactly; else the expected view holds one free space for each stretch, which the answer then
/// differs from. That each split lies on whole sectors of the disk, the description of every view
/// holds (view_validity.h), as of every piece.
void LayFreeRoom(Computer& expected, const Computer& sent, const Computer& answered,
                 std::uint32_t disk, const Room& freed, const Room& taken,
                 std::span<const Choice> choices);

/// The disk's own list of pieces is those of the spaces on it: in the order answered where it
/// lists the same, else by their start, and so on each group's copy of the disk, in the order
/// of the answer's copy where it lists the same. The spaces of a
/// basic group follow each other by start.
void Settle(Computer& expected, const Computer& answered, std::uint32_t disk);

// The fields of the items that a change lays or resizes.

/// The disk's own fields that a change sets (its pieces, scheme, MBR and signature) on each copy
/// of it that a group lists, as the machine's disk has them: its pieces in the order that the
/// answer's copy lists them where it lists the same, since that order is the service's, as it is
/// of the disk's own list.
void CopyToGroups(Computer& expected, const Disk& disk, const Computer* answered = nullptr);

/// A volume resized keeps its used bytes: the bytes that the space counts free, and its file
/// system's size and free blocks, follow the size.
void Resize(Space& space, std::uint64_t size);

/// The file system asked given the volume: a record of its size where it had none, which is then
/// what the service lays (true).
bool GiveFileSystem(Space& space, const Text& type);

const Text* FileSystemOf(const Space* space);

/// The number of a space that the view expected takes from the answer: that of the volume of its
/// strid in the view sent, so that it is named as the view sent named it, else the answer's.
std::uint32_t IdFor(const Computer* sent, const Space& answered);

/// The file system that a volume put from a source holds: the source's, of its new size and of
/// the kind asked where one is, its blocks counted in the source's size of block until the
/// service's choice of one (OntoChoices, IntoChoices).
std::shared_ptr<FileSystem> PutFileSystem(const Volume& source, std::uint64_t size,
                                          const std::optional<Text>& asked);

/// A volume put onto the volume of `target`, by an Apply or a mapping: that volume where it is,
/// under its names, with its letter, flags and the rest of its own, of the size asked (one piece
/// from its start), holding the source's content: its file system and its label. What of it is
/// the service's, OntoChoices says.
SpacePtr PutOnto(const Space& target, const Space& source, const std::optional<std::uint64_t>& size,
                 const std::optional<Text>& fileSystem);

/// A volume put into free room, `piece` of the disk of the free space `free`, by an Apply or a
/// mapping: the source's volume as it is, in a new space of the number `id`, of the free space's
/// partition style, mounted nowhere. What of it is the service's, IntoChoices says.
SpacePtr PutInto(const Space& free, const Space& source, std::uint32_t id, const SubDisk& piece,
                 const std::optional<Text>& fileSystem);

// The results that the answer names, and the bounds that it breaks.

/// The one space of the ID answered as a result, holding a volume; none where the answer holds
/// no such space, and `broken` says so.
SpacePtr ResultOf(const View& answered, std::uint32_t id, Text& broken);

/// The space holding a volume that a context's source names in the view sent: in its `Source`,
/// in its `Target` where it has none. None where it names no such space, and `held` says what the
/// view sent holds there instead.
SpacePtr SourceIn(const View& sent, const std::optional<std::uint32_t>& id, Text& held);

/// Where the space's first piece lies, as a refusal of the place names it.
Text FirstPieceOf(const Space& space);

// The plan's lines of a mapping.

std::string Mapped(const std::optional<std::uint32_t>& from,
                   const std::optional<std::uint32_t>& to);

}  // namespace DiskManagement::Detail
