#include <algorithm>
#include <functional>
#include <limits>

#include <gmock/gmock.h>

#include "base/common/error_text.h"
#include "base/common/text_conversion.h"
#include "domains/disk_new_view/error_codes.h"
#include "domains/disk_new_view/new_view_hold.h"
#include "tests/support/errors.h"
#include "tests/support/scoped_variable.h"

// Views that no disks could hold, answered where the change's allowance would let each through,
// and where a space is listed, held as a field of it.

namespace DiskManagement {
namespace {

using testing::HasSubstr;
using ViewPtr = std::shared_ptr<View>;

constexpr std::uint64_t MiB = 1024ULL * 1024;

/// A space of a basic disk of 100 MiB, at so many MiB from its start: a volume where it has a
/// strid.
struct Piece {
  std::u16string Strid;
  std::uint64_t Start;
  std::uint64_t Size;
};

using Disks = std::vector<std::vector<Piece>>;

/// Disk 1 holds boot and sys; disk 2 srv and free space; disk 3 is free.
Disks Machine() {
  return {{{u"boot", 1, 20}, {u"sys", 21, 40}, {u"", 61, 39}},
          {{u"srv", 1, 40}, {u"", 41, 59}},
          {{u"", 1, 99}}};
}

/// A volume's number on its disk: that of Machine(), whatever a change leaves in front of it; the
/// volumes that it does not hold by their place.
std::uint32_t NumberOf(std::u16string_view strid, std::uint32_t place) {
  return strid == u"sys" ? 2 : strid == u"boot" || strid == u"srv" ? 1 : place;
}

/// Each disk in a group of its own, groups and spaces numbered together from `base` + 1.
ViewPtr MakeView(const Disks& disks, std::uint32_t base, std::string script) {
  auto machine = std::make_shared<Computer>();
  std::uint32_t next = base;
  for (std::uint32_t id = 1; id <= disks.size(); ++id) {
    auto disk = std::make_shared<Disk>(Disk{.ID = id,
                                            .Size = 100 * MiB,
                                            .SectorSize = 512,
                                            .GroupID = ++next,
                                            .BaseSchema = u"PS_MBR",
                                            .NtNumber = id,
                                            .Strid = u"disk-" + Common::Widen(std::to_string(id))});
    auto group = std::make_shared<DiskGroup>(DiskGroup{.ID = next, .Scheme = u"PS_MBR"});
    std::uint32_t volumes = 0;
    for (const Piece& piece : disks[id - 1]) {
      const SubDisk place{.DiskID = id, .Start = piece.Start * MiB, .Size = piece.Size * MiB};
      auto space = std::make_shared<Space>(Space{.ID = ++next,
                                                 .Size = place.Size,
                                                 .SubDisks = {std::make_shared<SubDisk>(place)},
                                                 .GroupID = group->ID,
                                                 .PsType = u"PS_MBR"});
      // The volumes are empty, so that one resized counts all of its room free; every byte of
      // a free space is free.
      if (!piece.Strid.empty())
        space->SpaceVolume = std::make_shared<Volume>(
            Volume{.Number = NumberOf(piece.Strid, ++volumes), .Strid = piece.Strid});
      space->FreeSpace = place.Size;
      disk->SubDisks.push_back(std::make_shared<SubDisk>(place));
      group->Spaces.push_back(std::move(space));
    }
    // The group lists the disk as the machine does, with its pieces.
    auto copy = std::make_shared<Disk>(*disk);
    for (auto& piece : copy->SubDisks)
      piece = std::make_shared<SubDisk>(*piece);
    group->Disks = {std::move(copy)};
    machine->Disks.push_back(std::move(disk));
    machine->Groups.push_back(std::move(group));
  }
  return std::make_shared<View>(View{.Script = std::move(script), .Target = machine, .ID = 7});
}

std::vector<std::shared_ptr<Space>>& SpacesOf(View& view, std::uint32_t disk) {
  return view.Target->Groups.at(disk - 1)->Spaces;
}

SubDisk& PieceOf(View& view, std::uint32_t disk, std::size_t space) {
  return *SpacesOf(view, disk).at(space)->SubDisks.at(0);
}

/// srv grown to 50 MiB, from the free space behind it.
Disks SrvResized() {
  Disks disks = Machine();
  disks[1] = {{u"srv", 1, 50}, {u"", 51, 49}};
  return disks;
}

/// boot deleted: its room is free space in front of sys.
Disks BootDeleted() {
  Disks disks = Machine();
  disks[0] = {{u"", 1, 20}, {u"sys", 21, 40}, {u"", 61, 39}};
  return disks;
}

const Context ResizeSrv{.Size = 50 * MiB, .TargetSpaceId = 106u, .Code = 2};
const Context ResizedSrv{
    .Size = 50 * MiB, .TargetSpaceId = 106u, .ResultPartitionId = 206u, .Code = 2};

using Holder = std::function<void(const ViewPtr&, const ViewPtr&)>;

template <typename Change>
Holder Holding(const Change& change) {
  return [change](const ViewPtr& sent, const ViewPtr& answered) {
    Binding::ViewHold<View>::Hold(sent, answered, change);
  };
}

struct Case {
  const char* Name;
  Holder Hold;
  Disks Answered;
  /// Lines after the plan sent.
  std::string Lines;
  std::function<void(View&)> Alter;
  /// Empty where the view is taken.
  std::string Refusal;
  /// Done to the view sent and to the answer alike.
  std::function<void(View&)> AlterBoth = {};
};

TEST(ViewValidity, RefusesWhatNoDisksCouldHoldAndWhereASpaceIsListedOtherwise) {
  // The views' secrets are compared as they travel, obscured.
  const Testing::ScopedVariable key("HALVANE_OBSCURER_KEY", "0123456789abcdef");
  const Holder resize = Holding(PartitionPlan{ResizeSrv, ResizedSrv});
  const Holder nothing = Holding(Setting::Drivers);
  const std::string resized = "Apply code=2 target=106 size=52428800 result=206\n";
  const auto none = [](View&) {};
  const Case cases[] = {
      {"srv resized", resize, SrvResized(), resized, none, ""},
      // What the resize's allowance covers (srv, the free space behind it, disk 2's pieces) laid
      // where no disk holds it.
      {"srv past the end of its disk", resize, SrvResized(), resized,
       [](View& view) {
         PieceOf(view, 2, 0).Start = 60 * MiB;
         view.Target->Disks[1]->SubDisks[0]->Start = 60 * MiB;
       },
       "lays the volume 'srv' (space 206) past the end of disk 2 (ID 2): SubDisks.0 starts at byte "
       "62914560 and takes 52428800 bytes, where the disk holds 104857600"},
      {"srv ending beyond the last byte there is", resize, SrvResized(), resized,
       [](View& view) {
         PieceOf(view, 2, 0).Start = std::numeric_limits<std::uint64_t>::max() - MiB;
         view.Target->Disks[1]->SubDisks[0]->Start = PieceOf(view, 2, 0).Start;
       },
       "lays the volume 'srv' (space 206) past the end of disk 2 (ID 2)"},
      {"the free space laid over srv", resize, SrvResized(), resized,
       [](View& view) {
         PieceOf(view, 2, 1) = {.DiskID = 2, .Start = 41 * MiB, .Size = 59 * MiB};
         *view.Target->Disks[1]->SubDisks[1] = PieceOf(view, 2, 1);
       },
       "lays the volume 'srv' (space 206) over the free space 207 (at byte 42991616 of the disk "
       "of ID 2) on disk 2 (ID 2): the first takes the bytes up to 53477376, the second starts at "
       "byte 42991616"},
      {"srv listed twice", resize, SrvResized(), resized,
       [](View& view) { SpacesOf(view, 1).push_back(SpacesOf(view, 2).front()); },
       "lists the volume 'srv' (space 206) twice, in disk group 201 and again in disk group 205"},
      {"srv listed twice, the second under another ID", resize, SrvResized(), resized,
       [](View& view) {
         auto twin = std::make_shared<Space>(*SpacesOf(view, 2).front());
         twin->ID = 299;
         SpacesOf(view, 2).push_back(twin);
         view.Target->Disks[1]->SubDisks.push_back(twin->SubDisks[0]);
       },
       "lays the volume 'srv' (space 206) over the volume 'srv' (space 299) on disk 2 (ID 2)"},
      {"srv listed in the group of disk 1", resize, SrvResized(), resized,
       [](View& view) {
         SpacesOf(view, 1).push_back(SpacesOf(view, 2).front());
         SpacesOf(view, 2).erase(SpacesOf(view, 2).begin());
       },
       "lists the volume 'srv' (space 206) in disk group 201, with GroupID 205"},
      {"disk 2 of 1 TiB in its group's list", resize, SrvResized(), resized,
       [](View& view) { view.Target->Groups[1]->Disks[0]->Size = 1024 * 1024 * MiB; },
       "holds disk 2 (ID 2, 'disk-2', 1099511627776 bytes) as disk 2 (ID 2, 'disk-2', 104857600 "
       "bytes): the first in disk group 205, the second in the machine's list of disks, with Size "
       "1099511627776 and 104857600"},
      {"disk 2 listing srv as it was", resize, SrvResized(), resized,
       [](View& view) {
         view.Target->Disks[1]->SubDisks = MakeView(Machine(), 0, "")->Target->Disks[1]->SubDisks;
       },
       "holds disk 2 (ID 2) without the piece of the volume 'srv' (space 206) at byte 1048576 "
       "(52428800 bytes) in its SubDisks"},
      {"srv on a disk that the machine does not hold", resize, SrvResized(), resized,
       [](View& view) { PieceOf(view, 2, 0).DiskID = 9; },
       "lays the volume 'srv' (space 206) on the disk of ID 9 (SubDisks.0), which the machine does "
       "not hold"},
      // A fault of the view sent, which the answer keeps as it was, is the comparison's to hold.
      {"disk 3 listing a piece of nothing, as it did", resize, SrvResized(), resized, none, "",
       [](View& view) {
         view.Target->Disks[2]->SubDisks.push_back(
             std::make_shared<SubDisk>(SubDisk{.DiskID = 3, .Start = 0, .Size = MiB}));
       }},
      // Where a space is listed, under a change that allows nothing.
      {"renumbered, as it was", nothing, Machine(), "", none, ""},
      {"boot and sys trading places in their group", nothing, Machine(), "",
       [](View& view) { std::swap(SpacesOf(view, 1)[0], SpacesOf(view, 1)[1]); },
       "holds the volume 'boot' (space 102) with PlaceInGroup 1, where the view sent held 0"},
      {"the groups of disks 1 and 2 trading their spaces", nothing, Machine(), "",
       [](View& view) {
         std::swap(SpacesOf(view, 1), SpacesOf(view, 2));
         for (const std::uint32_t disk : {1u, 2u}) {
           for (const auto& space : SpacesOf(view, disk))
             space->GroupID = view.Target->Groups[disk - 1]->ID;
         }
       },
       "lays the volume 'srv' (space 206) on the disk of ID 2 (SubDisks.0), which disk group 201 "
       "that lists it does not list"},
      // A space that the change takes away moves those behind it in the list, as one that it adds
      // in front of them does: their order stays.
      {"boot deleted, free space in its place", Holding(SpaceDeletion{.Space = 102}), BootDeleted(),
       "Delete 102\n", none, ""},
      // There a place is the one that the change implies, counted among the spaces that it
      // leaves, and not one that the view sent held: boot's room was no free space of its own.
      {"boot deleted, sys listed in front of the free space in its place",
       Holding(SpaceDeletion{.Space = 102}), BootDeleted(), "Delete 102\n",
       [](View& view) { std::swap(SpacesOf(view, 1)[0], SpacesOf(view, 1)[1]); },
       "with PlaceInGroup 1, where the change implies 0, and holds "},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Name);
    const ViewPtr sent = MakeView(Machine(), 100, "SetSource arl:/b\n");
    const ViewPtr answered = MakeView(each.Answered, 200, "SetSource arl:/b\n" + each.Lines);
    each.Alter(*answered);
    if (each.AlterBoth) {
      each.AlterBoth(*sent);
      each.AlterBoth(*answered);
    }
    const Common::Error error = Testing::ErrorOf([&] { each.Hold(sent, answered); });
    if (each.Refusal.empty()) {
      EXPECT_EQ(error.GetCode(), Common::ErrorCode{}) << error;
      continue;
    }
    EXPECT_EQ(error.GetCode(), Code::NewViewContradicted) << error;
    EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(error, {})), HasSubstr(each.Refusal));
  }
}

Space& VolumeOf(Computer& machine, std::u16string_view strid) {
  for (const auto& group : machine.Groups) {
    for (const auto& space : group->Spaces) {
      if (space->SpaceVolume && space->SpaceVolume->Strid == strid)
        return *space;
    }
  }
  throw std::out_of_range("no such volume");
}

/// Gives the volume a file system of 4 KiB blocks, as many as its bytes hold, so many of them
/// free.
void Format4K(Space& space, std::uint64_t freeBlocks) {
  space.SpaceVolume->VolumeFileSystem =
      std::make_shared<FileSystem>(FileSystem{.Size = space.Size,
                                              .BlockSize = 4096,
                                              .BlockCount = space.Size / 4096,
                                              .FreeBlockCount = freeBlocks,
                                              .FSType = u"FS_EXT4"});
}

/// The machine, and as its source a backup of it numbered from 300, each volume mounted under a
/// strid of its own.
ViewPtr Described() {
  const ViewPtr view = MakeView(Machine(), 0, "");
  view->Source = MakeView(Machine(), 300, "")->Target;
  for (const auto& group : view->Source->Groups) {
    for (const auto& space : group->Spaces) {
      if (space->SpaceVolume)
        space->MountStrid = u"m-" + space->SpaceVolume->Strid;
    }
  }
  return view;
}

struct Description {
  const char* Name;
  std::function<void(View&)> Alter;
  /// Empty where the view is taken.
  std::string Refusal;
};

// A view described, of the machine or of a backup's source, as the answer of a change is held:
// each name that a request sends leads to one item and is there where it is sent, and no count
// tells more room free, or more blocks in use, than there is.
TEST(ViewValidity, RefusesANameOfTwoItemsOrNoneAndCountsPastTheirRoom) {
  const Description cases[] = {
      {"as described", [](View&) {}, ""},
      // A space and its volume are one item, and a strid is never taken for a device path.
      {"sys mounted under its own strid",
       [](View& view) { VolumeOf(*view.Source, u"sys").MountStrid = u"sys"; }, ""},
      {"boot's device path the strid of sys",
       [](View& view) { VolumeOf(*view.Target, u"boot").SpaceVolume->DevicePath = u"sys"; }, ""},
      // The names that requests send.
      {"sys of the source mounted under the strid of boot",
       [](View& view) { VolumeOf(*view.Source, u"sys").MountStrid = u"m-boot"; },
       "holds the volume 'sys' (space 303) of the source with MountStrid 'm-boot', which the "
       "volume 'boot' (space 302) of the source carries too, as its MountStrid"},
      {"sys of the source mounted under no strid",
       [](View& view) { VolumeOf(*view.Source, u"sys").MountStrid.clear(); },
       "holds the volume 'sys' (space 303) of the source with an empty MountStrid"},
      {"srv mounted under the strid of the volume boot",
       [](View& view) { VolumeOf(*view.Target, u"srv").MountStrid = u"boot"; },
       "holds the volume 'srv' (space 6) with MountStrid 'boot', which the volume 'boot' (space "
       "2) carries too, as its SpaceVolume.Strid"},
      {"disk 2 under the strid of the volume sys",
       [](View& view) {
         view.Target->Disks[1]->Strid = u"sys";
         view.Target->Groups[1]->Disks[0]->Strid = u"sys";
       },
       "holds the volume 'sys' (space 3) with SpaceVolume.Strid 'sys', which disk 2 (ID 2) "
       "carries too, as its Strid"},
      {"srv of no strid",
       [](View& view) { VolumeOf(*view.Target, u"srv").SpaceVolume->Strid.clear(); },
       "holds the volume '' (space 6) with an empty SpaceVolume.Strid"},
      {"disk 3 of the source of no strid",
       [](View& view) {
         view.Source->Disks[2]->Strid.clear();
         view.Source->Groups[2]->Disks[0]->Strid.clear();
       },
       "holds disk 3 (ID 3) of the source with an empty Strid"},
      {"srv at the device path of disk 1",
       [](View& view) {
         view.Target->Disks[0]->DevicePath = u"/dev/sda";
         VolumeOf(*view.Target, u"srv").SpaceVolume->DevicePath = u"/dev/sda";
       },
       "holds the volume 'srv' (space 6) with SpaceVolume.DevicePath '/dev/sda', which disk 1 (ID "
       "1) carries too, as its DevicePath"},
      {"boot and srv of one GUID",
       [](View& view) {
         for (const auto strid : {u"boot", u"srv"})
           VolumeOf(*view.Source, strid).SpaceVolume->VolumeGuid =
               Common::MakeGuid("6B29FC40-CA47-1067-B31D-00DD010662DA");
       },
       "holds the volume 'srv' (space 306) of the source with SpaceVolume.VolumeGuid "
       "'6B29FC40-CA47-1067-B31D-00DD010662DA', which the volume 'boot' (space 302) of the source "
       "carries too"},
      // Free bytes up to the size, and a byte more.
      {"the free space of disk 3 all free", [](View&) {}, ""},
      {"sys of the source with a free byte more than its size",
       [](View& view) { VolumeOf(*view.Source, u"sys").FreeSpace += 1; },
       "holds the volume 'sys' (space 303) of the source with FreeSpace 41943041, where its Size "
       "is 41943040"},
      {"the free space of disk 3 with a free byte more than its size",
       [](View& view) { view.Target->Groups[2]->Spaces[0]->FreeSpace += 1; },
       "holds the free space 9 (at byte 1048576 of the disk of ID 3) with FreeSpace 103809025, "
       "where its Size is 103809024"},
      // Blocks in use up to what the space holds, and one more; free blocks up to the count.
      {"srv full, every block in use, though its free bytes say none",
       [](View& view) { Format4K(VolumeOf(*view.Target, u"srv"), 0); }, ""},
      {"srv with a block in use more than it holds",
       [](View& view) {
         Space& srv = VolumeOf(*view.Target, u"srv");
         Format4K(srv, 0);
         srv.SpaceVolume->VolumeFileSystem->BlockCount += 1;
       },
       "holds the volume 'srv' (space 6) whose file system uses 10241 blocks (its "
       "SpaceVolume.VolumeFileSystem.BlockCount 10241 less its FreeBlockCount 0) of 4096 bytes "
       "(its BlockSize), where its Size is 41943040: the blocks in use fit in their volume, as all "
       "its blocks do, so its BlockCount is at most 10240, or its BlockSize a power of two from "
       "512 to 2048"},
      {"srv with a block more than it holds, free",
       [](View& view) {
         Space& srv = VolumeOf(*view.Target, u"srv");
         Format4K(srv, 1);
         srv.SpaceVolume->VolumeFileSystem->BlockCount += 1;
       },
       "holds the volume 'srv' (space 6) whose file system has 10241 blocks (its "
       "SpaceVolume.VolumeFileSystem.BlockCount) of 4096 bytes (its BlockSize), where its Size is "
       "41943040: a file system's blocks fit in its volume, so its BlockCount is at most 10240"},
      {"srv with a free block more than its blocks",
       [](View& view) { Format4K(VolumeOf(*view.Source, u"srv"), 10241); },
       "holds the volume 'srv' (space 306) of the source with "
       "SpaceVolume.VolumeFileSystem.FreeBlockCount 10241, where its BlockCount is 10240"},
  };
  for (const Description& each : cases) {
    SCOPED_TRACE(each.Name);
    const ViewPtr view = Described();
    each.Alter(*view);
    const Common::Error error = Testing::ErrorOf([&] { RequirePossible(view.get()); });
    if (each.Refusal.empty()) {
      EXPECT_EQ(error.GetCode(), Common::ErrorCode{}) << error;
      continue;
    }
    EXPECT_EQ(error.GetCode(), Code::NewViewContradicted) << error;
    EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(error, {})),
                HasSubstr("Asked to describe the disks of the machine, the disk manager answered "
                          "with a view that " +
                          each.Refusal));
  }
}

/// A rule of the description that every view is held to, broken in one machine of the view (the
/// target or the source, as the kind of view holds it), with what the refusal says, in words that
/// do not name the machine; none where the view is taken.
struct Rule {
  const char* Name;
  std::function<void(Computer&)> Break;
  std::vector<std::string> Refusal;
  /// Refused in a backup's source alone, taken in the machine.
  bool OfSourceAlone = false;
  /// Done to the machine of the view sent and to that of the answer alike, where the view is the
  /// answer to a change; in a view described it is done as well, and refused first, as `Before`.
  std::function<void(Computer&)> BeforeToo = {};
  std::vector<std::string> Before = {};
};

Space& FreeSpaceOf(Computer& machine, std::uint32_t disk) {
  for (const auto& space : machine.Groups.at(disk - 1)->Spaces) {
    if (!space->SpaceVolume)
      return *space;
  }
  throw std::out_of_range("no free space");
}

/// The machine's disk 2 listed again under its ID: a disk of number 9, of no pieces, in no group.
void AddTwinOf2(Computer& machine) {
  machine.Disks.push_back(std::make_shared<Disk>(
      Disk{.ID = 2, .Size = MiB, .SectorSize = 512, .NtNumber = 9, .Strid = u"twin"}));
}

/// The free space of disk 3 laid 1 MiB later, its disk's list with it: past the end of its disk.
void FreeSpacePastTheEnd(Computer& machine) {
  FreeSpaceOf(machine, 3).SubDisks.at(0)->Start += MiB;
  machine.Disks.at(2)->SubDisks.at(0)->Start += MiB;
}

/// The disk's sector, in the machine's list and in its group's copy alike.
void SetSector(Computer& machine, std::uint32_t disk, std::uint32_t sector) {
  machine.Disks.at(disk - 1)->SectorSize = sector;
  machine.Groups.at(disk - 1)->Disks.at(0)->SectorSize = sector;
}

/// Disk 3 listing a piece of no bytes at the byte, in the machine's list and its group's copy.
void ListNothingOn3(Computer& machine, std::uint64_t at) {
  for (const auto& disk : {machine.Disks.at(2), machine.Groups.at(2)->Disks.at(0)})
    disk->SubDisks.push_back(
        std::make_shared<SubDisk>(SubDisk{.DiskID = 3, .Start = at, .Size = 0}));
}

/// The boundary between srv and the free space behind it moved by so many bytes, each piece with
/// its disk's list.
void MoveSrvEnd(Computer& machine, std::int64_t bytes) {
  Space& srv = VolumeOf(machine, u"srv");
  Space& free = FreeSpaceOf(machine, 2);
  const auto& listed = machine.Disks.at(1)->SubDisks;
  const auto& copied = machine.Groups.at(1)->Disks.at(0)->SubDisks;
  for (SubDisk* piece : {srv.SubDisks.at(0).get(), listed.at(0).get(), copied.at(0).get()})
    piece->Size += bytes;
  for (SubDisk* piece : {free.SubDisks.at(0).get(), listed.at(1).get(), copied.at(1).get()}) {
    piece->Start += bytes;
    piece->Size -= bytes;
  }
  srv.Size += bytes;
  srv.FreeSpace += bytes;
  free.Size -= bytes;
  free.FreeSpace -= bytes;
}

/// The group of disk 1 made dynamic, its spaces marked so.
void Disk1Dynamic(Computer& machine) {
  machine.Groups.at(0)->Scheme = u"PS_DYNAMIC";
  for (const auto& space : machine.Groups.at(0)->Spaces)
    space->PsType = u"PS_DYNAMIC";
}

/// Each rule of the description, with the value that breaks it and, beside the rules of counts,
/// the value one past it that it takes. The values expected are those that docs/wire.md gives the
/// machine of Machine(): disks of 100 MiB (104857600 bytes) and sectors of 512 bytes; boot of
/// 20 MiB and sys of 40 MiB (41943040 bytes) on disk 1, srv of 40 MiB from byte 1048576 and free
/// room of 59 MiB from byte 42991616 on disk 2, free room of 99 MiB (103809024 bytes) on disk 3;
/// srv's file system, where it has one, of 4096-byte blocks, 10240 of them.
std::vector<Rule> Rules() {
  const auto srvFormatted = [](Computer& machine, std::uint64_t freeBlocks) -> FileSystem& {
    Space& srv = VolumeOf(machine, u"srv");
    Format4K(srv, freeBlocks);
    return *srv.SpaceVolume->VolumeFileSystem;
  };
  return {
      {"as described", [](Computer&) {}, {}},
      // A disk's ID names one disk, and the rules after it hold all the same.
      {"a twin of disk 2 of no pieces in no group",
       AddTwinOf2,
       {"disk 9 (ID 2, 'twin', 1048576 bytes)", " and disk 2 (ID 2, 'disk-2', 104857600 bytes)",
        " with one ID, 2, where a disk's ID names one disk"}},
      {"a twin kept as it was, beside a free space laid past the end of its disk",
       FreeSpacePastTheEnd,
       {"past the end of disk 3 (ID 3): SubDisks.0 starts at byte 2097152 and takes 103809024 "
        "bytes, where the disk holds 104857600"},
       false,
       AddTwinOf2,
       {" with one ID, 2, where a disk's ID names one disk"}},
      // A group's disks are the machine's.
      {"disk 2 of 1 TiB in its group's list",
       [](Computer& machine) { machine.Groups.at(1)->Disks.at(0)->Size = 1024 * 1024 * MiB; },
       {"in the machine's list of disks, with Size 1099511627776 and 104857600"}},
      {"a group listing a disk that the machine does not hold",
       [](Computer& machine) { machine.Groups.at(2)->Disks.at(0)->ID = 9; },
       {"lists the disk of ID 9 in disk group", ", and holds no disk of that ID"}},
      // Each space listed once, in the group that it names, under a number of its own.
      {"srv listed again in the group of disk 1",
       [](Computer& machine) {
         machine.Groups.at(0)->Spaces.push_back(machine.Groups.at(1)->Spaces.at(0));
       },
       {"lists the volume 'srv'", " twice, in disk group "}},
      {"a space of ID 0",
       [](Computer& machine) { FreeSpaceOf(machine, 3).ID = 0; },
       {"with ID 0, a number of no space"}},
      {"a space numbered as the group of disk 1",
       [](Computer& machine) { FreeSpaceOf(machine, 3).ID = machine.Groups.at(0)->ID; },
       {"(of the disks of ID 1)", " with one ID, "}},
      {"a space numbered as srv",
       [](Computer& machine) { FreeSpaceOf(machine, 3).ID = VolumeOf(machine, u"srv").ID; },
       {"the free space ", " and the volume 'srv' ", " with one ID, "}},
      {"a space naming the group of disk 1",
       [](Computer& machine) { FreeSpaceOf(machine, 3).GroupID = machine.Groups.at(0)->ID; },
       {"lists the free space ", ", with GroupID "}},
      // Each piece on a disk of its group, inside it, over no other.
      {"the free space of disk 3 on disk 2",
       [](Computer& machine) { FreeSpaceOf(machine, 3).SubDisks.at(0)->DiskID = 2; },
       {"on the disk of ID 2 (SubDisks.0), which disk group ", " that lists it does not list"}},
      {"the free space of disk 3 on a disk that the machine does not hold",
       [](Computer& machine) { FreeSpaceOf(machine, 3).SubDisks.at(0)->DiskID = 9; },
       {"on the disk of ID 9 (SubDisks.0), which the machine does not hold"}},
      {"the free space of disk 3 past its end",
       FreeSpacePastTheEnd,
       {"past the end of disk 3 (ID 3): SubDisks.0 starts at byte 2097152 and takes 103809024 "
        "bytes, where the disk holds 104857600"}},
      {"the free space of disk 2 a byte over srv, a byte larger",
       [](Computer& machine) {
         Space& free = FreeSpaceOf(machine, 2);
         for (SubDisk* piece :
              {free.SubDisks.at(0).get(), machine.Disks.at(1)->SubDisks.at(1).get()}) {
           piece->Start -= 1;
           piece->Size += 1;
         }
         free.Size += 1;
         free.FreeSpace += 1;
       },
       {"the first takes the bytes up to 42991616, the second starts at byte 42991615"}},
      // A disk's own list of pieces is that of its spaces; a start moved alone by half a sector
      // is no piece that the disk lists.
      {"srv starting half a sector early, its disk's list as it was",
       [](Computer& machine) { VolumeOf(machine, u"srv").SubDisks.at(0)->Start -= 256; },
       {"without the piece of the volume 'srv'", " at byte 1048320 (41943040 bytes)",
        "its SubDisks.0.Start is 1048576 where the space's SubDisks.0.Start is 1048320"}},
      {"disk 3 listing none of its pieces",
       [](Computer& machine) { machine.Disks.at(2)->SubDisks.clear(); },
       {"holds disk 3 (ID 3)", " without the piece of the free space ", " at byte 1048576"}},
      {"disk 3 listing a piece that no space holds",
       [](Computer& machine) {
         machine.Disks.at(2)->SubDisks.push_back(
             std::make_shared<SubDisk>(SubDisk{.DiskID = 3, .Start = 0, .Size = MiB}));
       },
       {"with a piece at byte 0 (1048576 bytes) in its SubDisks, which no space holds"}},
      // Each name that a request sends leads to one item, and is there where it is sent.
      {"sys under the strid of boot",
       [](Computer& machine) { VolumeOf(machine, u"sys").SpaceVolume->Strid = u"boot"; },
       {"with SpaceVolume.Strid 'boot'", ", which the volume 'boot' ", " carries too"}},
      {"srv mounted under the strid of boot",
       [](Computer& machine) { VolumeOf(machine, u"srv").MountStrid = u"boot"; },
       {"with MountStrid 'boot'", ", which the volume 'boot' ", " as its SpaceVolume.Strid"}},
      {"boot and srv at one device path",
       [](Computer& machine) {
         for (const auto strid : {u"boot", u"srv"})
           VolumeOf(machine, strid).SpaceVolume->DevicePath = u"/dev/sdx";
       },
       {"with SpaceVolume.DevicePath '/dev/sdx'", ", which the volume 'boot' "}},
      {"boot and srv of one GUID",
       [](Computer& machine) {
         for (const auto strid : {u"boot", u"srv"})
           VolumeOf(machine, strid).SpaceVolume->VolumeGuid =
               Common::MakeGuid("6B29FC40-CA47-1067-B31D-00DD010662DA");
       },
       {"with SpaceVolume.VolumeGuid '6B29FC40-CA47-1067-B31D-00DD010662DA'",
        ", which the volume 'boot' "}},
      {"disk 3 of no strid",
       [](Computer& machine) {
         machine.Disks.at(2)->Strid.clear();
         machine.Groups.at(2)->Disks.at(0)->Strid.clear();
       },
       {"holds disk 3 (ID 3)", " with an empty Strid"}},
      {"srv of no strid",
       [](Computer& machine) { VolumeOf(machine, u"srv").SpaceVolume->Strid.clear(); },
       {"with an empty SpaceVolume.Strid"}},
      {"sys mounted under no strid",
       [](Computer& machine) { VolumeOf(machine, u"sys").MountStrid.clear(); },
       {"holds the volume 'sys' ", " with an empty MountStrid"},
       true},
      // A space is as large as its pieces, and holds no more free bytes than bytes.
      {"sys a byte larger than its piece",
       [](Computer& machine) { VolumeOf(machine, u"sys").Size += 1; },
       {"with Size 41943041, where its SubDisks take 41943040 bytes together"}},
      {"srv a byte smaller than its piece, a byte less free",
       [](Computer& machine) {
         Space& srv = VolumeOf(machine, u"srv");
         srv.Size -= 1;
         srv.FreeSpace -= 1;
       },
       {"with Size 41943039, where its SubDisks take 41943040 bytes together"}},
      {"the free space of disk 3 of 200 MiB on its piece of 99",
       [](Computer& machine) {
         Space& free = FreeSpaceOf(machine, 3);
         free.Size = free.FreeSpace = 200 * MiB;
       },
       {"with Size 209715200, where its SubDisks take 103809024 bytes together"}},
      {"sys with a free byte more than its size",
       [](Computer& machine) { VolumeOf(machine, u"sys").FreeSpace += 1; },
       {"with FreeSpace 41943041, where its Size is 41943040"}},
      // A file system's block is a power of two of bytes, no less than a sector.
      {"srv of blocks of a byte",
       [=](Computer& machine) {
         FileSystem& system = srvFormatted(machine, 0);
         system.BlockSize = 1;
         system.BlockCount = 40 * MiB;
       },
       {"has SpaceVolume.VolumeFileSystem.BlockSize 1, where its disk's sectors are of 512 bytes",
        "its BlockSize is a power of two, at least 512"}},
      {"srv of blocks of no bytes",
       [=](Computer& machine) { srvFormatted(machine, 0).BlockSize = 0; },
       {"has SpaceVolume.VolumeFileSystem.BlockSize 0, where its disk's sectors are of 512 bytes"}},
      {"srv of blocks of 3 KiB",
       [=](Computer& machine) {
         FileSystem& system = srvFormatted(machine, 0);
         system.BlockSize = 3072;
         system.BlockCount = 40 * MiB / 3072;
       },
       {"has SpaceVolume.VolumeFileSystem.BlockSize 3072, where its disk's sectors are of 512 "
        "bytes"}},
      // Taken where the view sent holds it too: the change allows nothing.
      {"srv of blocks of a sector, every one in use",
       [](Computer&) {},
       {},
       false,
       [=](Computer& machine) {
         FileSystem& system = srvFormatted(machine, 0);
         system.BlockSize = 512;
         system.BlockCount = 40 * MiB / 512;
       }},
      // No more free blocks than blocks, and the blocks fit in their volume.
      {"srv with a free block more than its blocks",
       [=](Computer& machine) { srvFormatted(machine, 10241); },
       {"with SpaceVolume.VolumeFileSystem.FreeBlockCount 10241, where its BlockCount is 10240"}},
      {"srv with a block in use more than it holds",
       [=](Computer& machine) { srvFormatted(machine, 0).BlockCount += 1; },
       {"whose file system uses 10241 blocks (its SpaceVolume.VolumeFileSystem.BlockCount 10241 "
        "less its FreeBlockCount 0) of 4096 bytes (its BlockSize), where its Size is 41943040",
        "so its BlockCount is at most 10240, or its BlockSize a power of two from 512 to 2048"}},
      {"srv with a block more than it holds, free",
       [=](Computer& machine) { srvFormatted(machine, 1).BlockCount += 1; },
       {"whose file system has 10241 blocks (its SpaceVolume.VolumeFileSystem.BlockCount) of "
        "4096 bytes (its BlockSize), where its Size is 41943040",
        "so its BlockCount is at most 10240, or its BlockSize a power of two from 512 to 2048"}},
      // Of blocks that do not fit, the fewer that do hold no more free blocks than that.
      {"srv with 30000 blocks, 20000 of them free",
       [=](Computer& machine) { srvFormatted(machine, 20000).BlockCount = 30000; },
       {"whose file system has 30000 blocks",
        "so its BlockCount is at most 10240 and its FreeBlockCount at most 10240, or its "
        "BlockSize a power of two from 512 to 1024"}},
      {"srv with every block in use, though its free bytes say none",
       [](Computer&) {},
       {},
       false,
       [=](Computer& machine) { srvFormatted(machine, 0); }},
      // A disk's sector is a power of two from 512 to 65536 bytes: one past either end, none
      // told, and one that is no power of two are refused; 4096 and both ends are taken.
      {"disk 3 of sectors of 3000 bytes",
       [](Computer& machine) { SetSector(machine, 3, 3000); },
       {"disk 3 (ID 3)",
        " with SectorSize 3000, where a disk's sector is a power of two of bytes "
        "from 512 to 65536: its SectorSize is one of those, such as 512 or 4096"}},
      {"disk 3 telling no sector",
       [](Computer& machine) { SetSector(machine, 3, 0); },
       {"disk 3 (ID 3)", " with SectorSize 0, where a disk's sector is a power of two"}},
      {"disk 3 of sectors of 256 bytes",
       [](Computer& machine) { SetSector(machine, 3, 256); },
       {" with SectorSize 256, where"}},
      {"disk 3 of sectors of 128 KiB",
       [](Computer& machine) { SetSector(machine, 3, 128 * 1024); },
       {" with SectorSize 131072, where"}},
      {"disk 3 of sectors of 4 KiB",
       [](Computer&) {},
       {},
       false,
       [](Computer& machine) { SetSector(machine, 3, 4096); }},
      {"disk 3 of sectors of 64 KiB",
       [](Computer&) {},
       {},
       false,
       [](Computer& machine) { SetSector(machine, 3, 64 * 1024); }},
      // A disk is a whole number of its sectors.
      {"disk 3 half a sector larger",
       [](Computer& machine) {
         machine.Disks.at(2)->Size += 256;
         machine.Groups.at(2)->Disks.at(0)->Size += 256;
       },
       {"disk 3 (ID 3)",
        " with Size 104857856, where its sectors are of 512 bytes: a disk is a "
        "whole number of its sectors, so its Size is a multiple of 512, such as 104857600"}},
      {"disk 3 a sector larger, its free space with it",
       [](Computer&) {},
       {},
       false,
       [](Computer& machine) {
         machine.Disks.at(2)->Size += 512;
         machine.Groups.at(2)->Disks.at(0)->Size += 512;
       }},
      // Every piece lies on whole sectors of its disk: a boundary half a sector off, and a last
      // free space half a sector short of its disk, are refused; a sector off is taken.
      {"srv ending half a sector into the free space behind it",
       [](Computer& machine) { MoveSrvEnd(machine, 256); },
       {"lays the free space ",
        " off the sectors of disk 2 (ID 2): its SubDisks.0.Start is "
        "42991872, where the disk's sectors are of 512 bytes: a disk lays pieces on whole "
        "sectors, so its SubDisks.0.Start is a byte on a sector boundary of its disk, a multiple "
        "of 512, such as 42991616"}},
      {"srv ending a sector into the free space behind it",
       [](Computer&) {},
       {},
       false,
       [](Computer& machine) { MoveSrvEnd(machine, 512); }},
      {"the free space of disk 3 half a sector short of its disk",
       [](Computer& machine) {
         Space& free = FreeSpaceOf(machine, 3);
         free.Size -= 256;
         free.FreeSpace -= 256;
         free.SubDisks.at(0)->Size -= 256;
         machine.Disks.at(2)->SubDisks.at(0)->Size -= 256;
       },
       {"lays the free space ",
        " off the sectors of disk 3 (ID 3): its SubDisks.0.Size is "
        "103808768, where the disk's sectors are of 512 bytes"}},
      {"disk 3 listing a piece of no bytes half a sector in",
       [](Computer& machine) { ListNothingOn3(machine, 256); },
       {"holds disk 3 (ID 3)",
        " with SubDisks.1.Start 256, where its sectors are of 512 bytes: a "
        "disk lays pieces on whole sectors, so its SubDisks.1.Start is a byte on a sector boundary "
        "of its disk, a multiple of 512, such as "
        "0"}},
      {"disk 3 listing a piece of no bytes a sector in",
       [](Computer&) {},
       {},
       false,
       [](Computer& machine) { ListNothingOn3(machine, 512); }},
      // A volume's sector, where it tells one, is its disk's.
      {"srv telling sectors of 4 KiB on its disk of 512",
       [](Computer& machine) { VolumeOf(machine, u"srv").SpaceVolume->SectorSize = 4096; },
       {"holds the volume 'srv'",
        " with SpaceVolume.SectorSize 4096, where its disk's sectors are "
        "of 512 bytes: a volume's sector is its disk's, so its SectorSize is 512, or 0 where it "
        "tells none"}},
      {"srv telling the sector of its disk",
       [](Computer&) {},
       {},
       false,
       [](Computer& machine) { VolumeOf(machine, u"srv").SpaceVolume->SectorSize = 512; }},
      {"disk 2 of sectors of 4 KiB, srv telling them, of blocks of 4 KiB",
       [](Computer&) {},
       {},
       false,
       [=](Computer& machine) {
         SetSector(machine, 2, 4096);
         VolumeOf(machine, u"srv").SpaceVolume->SectorSize = 4096;
         srvFormatted(machine, 100);
       }},
      {"disk 2 of sectors of 4 KiB, srv of blocks of 2 KiB",
       [=](Computer& machine) {
         SetSector(machine, 2, 4096);
         FileSystem& system = srvFormatted(machine, 0);
         system.BlockSize = 2048;
         system.BlockCount = 40 * MiB / 2048;
       },
       {"has SpaceVolume.VolumeFileSystem.BlockSize 2048, where its disk's sectors are of 4096 "
        "bytes"}},
      // A space's style is its group's scheme.
      {"the free space of disk 3 marked GPT in its MBR group",
       [](Computer& machine) { FreeSpaceOf(machine, 3).PsType = u"PS_GPT"; },
       {"holds the free space ", " with PsType 'PS_GPT', where disk group ",
        " that lists it has the Scheme 'PS_MBR': a space's partition style is its group's, so its "
        "PsType is 'PS_MBR'"}},
      {"the group of disk 1 dynamic, its spaces marked MBR",
       [](Computer& machine) { machine.Groups.at(0)->Scheme = u"PS_DYNAMIC"; },
       {"holds the volume 'boot'", " with PsType 'PS_MBR', where disk group ",
        " has the Scheme 'PS_DYNAMIC'"}},
      // A disk is listed by one group, and once in it.
      {"disk 3 listed again by the group of disk 1",
       [](Computer& machine) {
         machine.Groups.at(0)->Disks.push_back(
             std::make_shared<Disk>(*machine.Groups.at(2)->Disks.at(0)));
       },
       {"lists disk 3 (ID 3) in disk group ", " (its Disks.1.ID 3)",
        "where a disk is listed by one group, and once in it: the disk names disk group ",
        " as its own, so its entry in disk group "}},
      {"disk 3 listed twice by its group",
       [](Computer& machine) {
         machine.Groups.at(2)->Disks.push_back(
             std::make_shared<Disk>(*machine.Groups.at(2)->Disks.at(0)));
       },
       {"lists disk 3 (ID 3) in disk group ", " (its Disks.0.ID 3) and again in disk group ",
        " (its Disks.1.ID 3)", ": the second entry is the one too many"}},
      // A file system lies within its volume; a record of no kind (FS_NONE) is held as any.
      {"srv's file system a byte larger than srv",
       [=](Computer& machine) { srvFormatted(machine, 100).Size += 1; },
       {"holds the volume 'srv'",
        " whose file system has SpaceVolume.VolumeFileSystem.Size "
        "41943041, where its Size is 41943040: a file system lies within its volume, so its Size "
        "is at most 41943040"}},
      {"srv's file system of FS_NONE ten times larger than srv",
       [=](Computer& machine) {
         FileSystem& system = srvFormatted(machine, 100);
         system.FSType = u"FS_NONE";
         system.Size *= 10;
       },
       {" whose file system has SpaceVolume.VolumeFileSystem.Size 419430400"}},
      {"srv's file system of FS_NONE, of blocks of no bytes",
       [=](Computer& machine) {
         FileSystem& system = srvFormatted(machine, 0);
         system.FSType = u"FS_NONE";
         system.BlockSize = 0;
       },
       {"has SpaceVolume.VolumeFileSystem.BlockSize 0, where its disk's sectors are of 512 bytes"}},
      {"srv's file system a byte smaller than srv",
       [](Computer&) {},
       {},
       false,
       [=](Computer& machine) { srvFormatted(machine, 100).Size -= 1; }},
      // A volume's number names it on its disk: not 0, and no other volume there carries it.
      {"sys numbered as boot",
       [](Computer& machine) { VolumeOf(machine, u"sys").SpaceVolume->Number = 1; },
       {"holds the volume 'sys'", " with SpaceVolume.Number 1, which the volume 'boot' ",
        " carries too on disk 1 (ID 1), where a volume's number names it on its disk: a number "
        "other than 0, which no other volume on its disk carries, such as 2"}},
      {"srv numbered 0",
       [](Computer& machine) { VolumeOf(machine, u"srv").SpaceVolume->Number = 0; },
       {"holds the volume 'srv'",
        " with SpaceVolume.Number 0 on disk 2 (ID 2), where a volume's "
        "number names it on its disk: a number other than 0"}},
      {"boot numbered 0 beside sys of the largest number",
       [](Computer& machine) {
         VolumeOf(machine, u"boot").SpaceVolume->Number = 0;
         VolumeOf(machine, u"sys").SpaceVolume->Number = 4294967295;
       },
       {"holds the volume 'boot'", " with SpaceVolume.Number 0 on disk 1 (ID 1), ",
        "which no other volume on its disk carries, such as 1"}},
      {"sys numbered 7, srv numbered as boot on another disk",
       [](Computer&) {},
       {},
       false,
       [](Computer& machine) { VolumeOf(machine, u"sys").SpaceVolume->Number = 7; }},
      // Every byte of a free space is free.
      {"the free space of disk 3 counted all in use",
       [](Computer& machine) { FreeSpaceOf(machine, 3).FreeSpace = 0; },
       {"holds the free space ",
        " with FreeSpace 0, where its Size is 103809024: every byte of a "
        "free space is free, so its FreeSpace is 103809024"}},
      {"the free space of disk 3 with a byte in use",
       [](Computer& machine) { FreeSpaceOf(machine, 3).FreeSpace -= 1; },
       {" with FreeSpace 103809023, where its Size is 103809024: every byte of a free space"}},
      // A basic group lists its spaces in the order of their starts; a dynamic one in any.
      {"boot and sys trading places in their group",
       [](Computer& machine) {
         auto& spaces = machine.Groups.at(0)->Spaces;
         std::swap(spaces.at(0), spaces.at(1));
       },
       {"lists the volume 'sys'", " (PlaceInGroup 0) before the volume 'boot' ",
        " (PlaceInGroup 1) in disk group ",
        ", where the first starts at byte 22020096 of disk 1 "
        "(ID 1) and the second at byte 1048576: a basic group lists its spaces in the order of "
        "their starts, so the volume 'boot' "}},
      {"the free space of disk 1 listed first",
       [](Computer& machine) {
         auto& spaces = machine.Groups.at(0)->Spaces;
         std::rotate(spaces.begin(), spaces.begin() + 2, spaces.end());
       },
       {"lists the free space ", " (PlaceInGroup 0) before the volume 'boot' ", " (PlaceInGroup 1)",
        " and the second at byte 1048576"}},
      // A fault that the view sent holds as well is the comparison's to hold in the answer to a
      // change, where only what the answer adds is refused; a view described tells it first.
      {"boot and sys listed out of order, beside srv numbered 0 as it was",
       [](Computer& machine) {
         auto& spaces = machine.Groups.at(0)->Spaces;
         std::swap(spaces.at(0), spaces.at(1));
       },
       {"lists the volume 'sys'", " (PlaceInGroup 0) before the volume 'boot' "},
       false,
       [](Computer& machine) { VolumeOf(machine, u"srv").SpaceVolume->Number = 0; },
       {"holds the volume 'srv'", " with SpaceVolume.Number 0 on disk 2 (ID 2)"}},
      {"the free space of disk 3 marked GPT, beside disk 2 telling sectors of 3000 as it did",
       [](Computer& machine) { FreeSpaceOf(machine, 3).PsType = u"PS_GPT"; },
       {" with PsType 'PS_GPT', where disk group "},
       false,
       [](Computer& machine) { SetSector(machine, 2, 3000); },
       {"disk 2 (ID 2)", " with SectorSize 3000, where a disk's sector is a power of two"}},
      {"boot and sys trading places in a dynamic group",
       [](Computer&) {},
       {},
       false,
       [](Computer& machine) {
         Disk1Dynamic(machine);
         auto& spaces = machine.Groups.at(0)->Spaces;
         std::swap(spaces.at(0), spaces.at(1));
       }},
  };
}

/// A kind of view that the disk manager answers, and how it is held: a view described, or the
/// answer to a change, of the machine or of its source.
struct ViewKind {
  const char* Name;
  bool Source;
  /// Holds the view, its machine of `Source` passed to `alter` (and, of the view sent, to
  /// `before` alone), and gives what the hold threw.
  std::function<Common::Error(const std::function<void(Computer&)>& alter,
                              const std::function<void(Computer&)>& before)>
      Hold;
  /// A fault of the view sent is held by the comparison, not refused anew.
  bool HasViewSent;
};

Computer& MachineOf(View& view, bool source) {
  return source ? *view.Source : *view.Target;
}

std::vector<ViewKind> ViewKinds() {
  const auto described = [](bool source) {
    return [source](const auto& alter, const auto& before) {
      const ViewPtr view = Described();
      before(MachineOf(*view, source));
      alter(MachineOf(*view, source));
      return Testing::ErrorOf([&] { RequirePossible(view.get()); });
    };
  };
  // The answer to a change that allows nothing: the view sent, as it was.
  const auto changed = [](bool source) {
    return [source](const auto& alter, const auto& before) {
      const ViewPtr sent = Described();
      const ViewPtr answered = Described();
      before(MachineOf(*sent, source));
      before(MachineOf(*answered, source));
      alter(MachineOf(*answered, source));
      return Testing::ErrorOf(
          [&] { Binding::ViewHold<View>::Hold(sent, answered, Setting::Drivers); });
    };
  };
  // The source read from a backup, into a view that had none.
  const auto read = [](const auto& alter, const auto& before) {
    const ViewPtr sent = MakeView(Machine(), 0, "");
    const ViewPtr answered = Described();
    answered->Script = "SetSource arl:/b\n";
    answered->SourceArchiveUri = u"arl:/b";
    before(*answered->Source);
    alter(*answered->Source);
    return Testing::ErrorOf([&] {
      Binding::ViewHold<View>::Hold(sent, answered, SourceSetting{{.SliceUri = u"arl:/b"}});
    });
  };
  return {{"the machine's view", false, described(false), false},
          {"a backup's source described", true, described(true), false},
          {"a backup's source read", true, read, false},
          {"the machine after a change", false, changed(false), true},
          {"the source after a change", true, changed(true), true}};
}

// Every view that the disk manager answers, described anew (the machine's, a virtual machine's)
// or as the answer to a change (a backup's source read, the view after any change), is held to
// one description: each rule broken is refused in each kind of view, naming the item, the field
// and both values, and the value one past it is taken.
TEST(ViewValidity, HoldsEveryKindOfViewToEachRuleOfTheDescription) {
  const Testing::ScopedVariable key("HALVANE_OBSCURER_KEY", "0123456789abcdef");
  const auto nothing = [](Computer&) {};
  for (const ViewKind& kind : ViewKinds()) {
    for (const Rule& rule : Rules()) {
      SCOPED_TRACE(std::string(kind.Name) + ": " + rule.Name);
      const auto before = rule.BeforeToo ? rule.BeforeToo : nothing;
      const Common::Error error = kind.Hold(rule.Break, before);
      const bool refusedHere = !rule.Refusal.empty() && (kind.Source || !rule.OfSourceAlone);
      if (!refusedHere) {
        EXPECT_EQ(error.GetCode(), Common::ErrorCode{}) << error;
        continue;
      }
      EXPECT_EQ(error.GetCode(), Code::NewViewContradicted) << error;
      const std::string told = Common::Utf16ToUtf8(Common::FormatErrorText(error, {}));
      const bool sentHeldBefore = rule.BeforeToo && kind.HasViewSent;
      for (const std::string& part : rule.BeforeToo && !sentHeldBefore ? rule.Before : rule.Refusal)
        EXPECT_THAT(told, HasSubstr(part));
    }
  }
}

// The source that a backup describes is held so where the change that reads it is answered, and
// a name that the answer gives two items is told with the one that the view sent gave it.
TEST(ViewValidity, HoldsTheSourceReadAndTellsANameTakenWithTheOneSent) {
  const Testing::ScopedVariable key("HALVANE_OBSCURER_KEY", "0123456789abcdef");
  const ViewPtr sent = MakeView(Machine(), 100, "");
  ViewPtr answered = Described();
  answered->Target = MakeView(Machine(), 100, "")->Target;
  answered->Script = "SetSource arl:/b\n";
  answered->SourceArchiveUri = u"arl:/b";
  VolumeOf(*answered->Source, u"sys").MountStrid = u"m-boot";
  const auto expectRefused = [](const Common::Error& error, const std::string& text) {
    EXPECT_EQ(error.GetCode(), Code::NewViewContradicted) << error;
    EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(error, {})), HasSubstr(text));
  };
  const ComputerIdentifier backup{.SliceUri = u"arl:/b"};
  expectRefused(Testing::ErrorOf(
                    [&] { Binding::ViewHold<View>::Hold(sent, answered, SourceSetting{backup}); }),
                "holds the volume 'sys' (space 303) of the source with MountStrid 'm-boot', which "
                "the volume 'boot' (space 302) of the source carries too");

  // sys renamed boot: of the two, sys is the one that the view sent named otherwise.
  const ViewPtr renamed =
      MakeView(SrvResized(), 200, "Apply code=2 target=106 size=52428800 result=206\n");
  VolumeOf(*renamed->Target, u"sys").SpaceVolume->Strid = u"boot";
  expectRefused(
      Testing::ErrorOf([&] {
        Binding::ViewHold<View>::Hold(sent, renamed, PartitionPlan{ResizeSrv, ResizedSrv});
      }),
      "holds the volume 'boot' (space 203) with SpaceVolume.Strid 'boot' (the view sent "
      "held 'sys'), which the volume 'boot' (space 202) carries too");
}

// A volume uses the more of what its free bytes and its file system's blocks in use say, and a
// revision below that is refused as one that the disk manager should have failed: srv of 40 MiB
// (41943040 bytes), revised to 30 MiB, full by its blocks though every byte is counted free, or
// full by its bytes though every block is counted free; with 10 MiB in use by both, it is taken.
TEST(ViewValidity, CountsTheBytesInUseAsTheMoreOfItsFreeBytesAndItsBlocks) {
  const Testing::ScopedVariable key("HALVANE_OBSCURER_KEY", "0123456789abcdef");
  struct Use {
    const char* Name;
    std::uint64_t FreeBytes;
    std::uint64_t FreeBlocks;
    /// Empty where the revision is taken.
    std::string Refusal;
  };
  const Use uses[] = {
      {"every block in use, every byte free", 40 * MiB, 0,
       "revised to the Size asked, 31457280, below the 41943040 bytes that its file system uses"},
      {"every byte in use, every block free", 0, 10240,
       "revised to the Size asked, 31457280, below the 41943040 bytes that its file system uses"},
      {"10 MiB in use by both", 30 * MiB, 7680, ""},
  };
  const Context asked{.Size = 30 * MiB, .TargetSpaceId = 106u, .Code = 2};
  for (const Use& use : uses) {
    SCOPED_TRACE(use.Name);
    const ViewPtr sent = MakeView(Machine(), 100, "");
    Space& before = VolumeOf(*sent->Target, u"srv");
    Format4K(before, use.FreeBlocks);
    before.FreeSpace = use.FreeBytes;
    Disks shrunk = Machine();
    shrunk[1] = {{u"srv", 1, 30}, {u"", 31, 69}};
    const ViewPtr answered = MakeView(shrunk, 200, "Apply code=2 target=106 size=31457280\n");
    // What docs/wire.md gives a revision: the bytes and blocks in use kept, each on its side.
    Space& after = VolumeOf(*answered->Target, u"srv");
    Format4K(after, use.FreeBlocks > 2560 ? use.FreeBlocks - 2560 : 0);
    after.FreeSpace = use.FreeBytes > 10 * MiB ? use.FreeBytes - 10 * MiB : 0;
    const Common::Error error = Testing::ErrorOf([&] {
      Binding::ViewHold<View>::Hold(sent, answered, PartitionPlan{asked, asked});
    });
    if (use.Refusal.empty()) {
      EXPECT_EQ(error.GetCode(), Common::ErrorCode{}) << error;
      continue;
    }
    EXPECT_EQ(error.GetCode(), Code::NewViewContradicted) << error;
    EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(error, {})), HasSubstr(use.Refusal));
  }
}

}  // namespace
}  // namespace DiskManagement
