#pragma once

#include <string>

#include "types/disk.h"

// Whether a view that the disk manager describes could be the layout of real disks, whatever the
// view is: the machine's own, a backup's source, the answer of a change or the disks of a virtual
// machine, each is held here alone, to one description. Of each machine of the view (the target
// and the source):
//  - a disk's ID names one disk: two disks of one ID are refused, naming both, and the rules below
//    hold all the same, a piece or a group's copy held to the first of them;
//  - every disk that a group lists is the machine's disk of that ID, of the same number, strid,
//    size, sector size, GUID and scheme;
//  - each space is listed once, in the group that its GroupID names, of pieces of that group's
//    disks, under a number of its own that no other space and no group carries;
//  - every piece of a space lies on a disk of the machine, inside it, and no two pieces of one
//    disk share a byte;
//  - a disk's own SubDisks are the pieces that the spaces have on it, no more and no fewer;
//  - each name that a request sends (the strids, the device paths, the volumes' GUIDs) leads to
//    one item, and every disk and volume carries a strid, every volume of a source a MountStrid;
//  - each space, a volume's or a free one, is as large as its pieces together, and holds no more
//    free bytes than bytes;
//  - a file system's BlockSize is a power of two no less than the sector of its disk, it holds no
//    more free blocks than blocks, and its BlockCount blocks fit in its volume's Size.
// A piece of no bytes holds no room: it overlaps nothing, and a disk need not list it. So a view
// that passes holds a size of each space that its pieces give and one disk for each ID, which
// the planners may rely on.
//
// Only what the answer adds is refused: a fault that the view sent holds as well, of the same
// items, came with the view that the disk manager gave before, and the comparison of the two
// views holds the answer to keeping it as it was.

namespace DiskManagement {

/// What of the view answered cannot exist, and the view sent did not hold; empty where nothing.
std::u16string CannotExist(const View* sent, const View* answered);

/// Holds a view that the disk manager describes anew, not as the answer of a change (that of the
/// machine, which every later change starts from), to the same rules: throws
/// Code::NewViewContradicted, naming the item, the field and both values, for the first fault.
/// A null view, or one without a machine, is the caller's to refuse.
void RequirePossible(const View* described);

}  // namespace DiskManagement
