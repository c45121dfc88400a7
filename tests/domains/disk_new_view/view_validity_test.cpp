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

}  // namespace
}  // namespace DiskManagement
