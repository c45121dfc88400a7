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

/// Each disk in a group of its own, groups and spaces numbered together from `base` + 1.
ViewPtr MakeView(const Disks& disks, std::uint32_t base, std::string script) {
  auto machine = std::make_shared<Computer>();
  std::uint32_t next = base;
  for (std::uint32_t id = 1; id <= disks.size(); ++id) {
    auto disk = std::make_shared<Disk>(Disk{.ID = id,
                                            .Size = 100 * MiB,
                                            .GroupID = ++next,
                                            .BaseSchema = u"PS_MBR",
                                            .NtNumber = id,
                                            .Strid = u"disk-" + Common::Widen(std::to_string(id))});
    auto group = std::make_shared<DiskGroup>(DiskGroup{.ID = next, .Scheme = u"PS_MBR"});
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
        space->SpaceVolume = std::make_shared<Volume>(Volume{.Strid = piece.Strid});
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
    EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(error)), HasSubstr(each.Refusal));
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
       "(its BlockSize), where its Size is 41943040: the blocks in use fit in their volume, so its "
       "BlockCount is at most 10240, its FreeBlockCount at least 1, or its BlockSize at most 4095"},
      {"srv with a block more than it holds, free",
       [](View& view) {
         Space& srv = VolumeOf(*view.Target, u"srv");
         Format4K(srv, 1);
         srv.SpaceVolume->VolumeFileSystem->BlockCount += 1;
       },
       ""},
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
    EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(error)),
                HasSubstr("Asked to describe the disks of the machine, the disk manager answered "
                          "with a view that " +
                          each.Refusal));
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
    EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(error)), HasSubstr(text));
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

// A volume uses the more of what its free bytes and its file system's blocks in use say: srv,
// every byte counted free but every block in use, holds 40 MiB, and a revision to 30 MiB with no
// new file system is refused as one that the disk manager should have failed.
TEST(ViewValidity, CountsTheBytesInUseByTheBlocksWhereTheyCountMore) {
  const Testing::ScopedVariable key("HALVANE_OBSCURER_KEY", "0123456789abcdef");
  const ViewPtr sent = MakeView(Machine(), 100, "");
  Format4K(VolumeOf(*sent->Target, u"srv"), 0);
  Disks shrunk = Machine();
  shrunk[1] = {{u"srv", 1, 30}, {u"", 31, 69}};
  const ViewPtr answered = MakeView(shrunk, 200, "Apply code=2 target=106 size=31457280\n");
  Format4K(VolumeOf(*answered->Target, u"srv"), 0);
  const Context asked{.Size = 30 * MiB, .TargetSpaceId = 106u, .Code = 2};
  const Common::Error error = Testing::ErrorOf([&] {
    Binding::ViewHold<View>::Hold(sent, answered, PartitionPlan{asked, asked});
  });
  EXPECT_EQ(error.GetCode(), Code::NewViewContradicted) << error;
  EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(error)),
              HasSubstr("revised to the Size asked, 31457280, below the 41943040 bytes that its "
                        "file system uses"));
}

}  // namespace
}  // namespace DiskManagement
