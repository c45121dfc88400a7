#pragma once

#include <string>

#include "types/disk.h"

// Whether a view that the disk manager answers could be the layout of real disks, whatever the
// change was. Of each machine of the view (the target and the source):
//  - every disk that a group lists is the machine's disk of that ID, of the same number, strid,
//    size, sector size, GUID and scheme;
//  - each space is listed once, in the group that its GroupID names, of pieces of that group's
//    disks;
//  - every piece of a space lies on a disk of the machine, inside it, and no two pieces of one
//    disk share a byte;
//  - a disk's own SubDisks are the pieces that the spaces have on it, no more and no fewer.
// A piece of no bytes holds no room: it overlaps nothing, and a disk need not list it. Where a
// machine carries two disks of one ID, which of them a group or a piece means cannot be told; its
// disks are not held here, and the commands' own lookups refuse them, naming both.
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
