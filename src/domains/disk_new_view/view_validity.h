#pragma once

#include <functional>
#include <string>

#include "domains/disk_new_view/change_kinds.h"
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

/// Throws Code::NewViewContradicted, with `asked` naming the change, where the view answered
/// holds a layout that cannot exist and that the view sent did not hold. An absent view, or an
/// absent machine, is for the hold of the change to refuse.
void RequireViewCanExist(const View* sent, const View* answered,
                         const std::function<std::u16string()>& asked);

/// How a refusal names each change that is asked.
std::u16string ChangeAsked(const View* sent, const DiskCopy& change);
std::u16string ChangeAsked(const View* sent, const SpaceDeletion& change);
std::u16string ChangeAsked(const View* sent, const PartitionPlan& change);
std::u16string ChangeAsked(const View* sent, const DiskConversion& change);
std::u16string ChangeAsked(const View* sent, const SourceSetting& change);
std::u16string ChangeAsked(const View* sent, Setting change);
std::u16string ChangeAsked(const View* sent, const DiskAutomapping& change);
std::u16string ChangeAsked(const View* sent, const VolumeAutomapping& change);

template <typename Change>
void RequireViewCanExist(const View* sent, const View* answered, const Change& change) {
  const std::function<std::u16string()> asked = [&] { return ChangeAsked(sent, change); };
  RequireViewCanExist(sent, answered, asked);
}

}  // namespace DiskManagement
