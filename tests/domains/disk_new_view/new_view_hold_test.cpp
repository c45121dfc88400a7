#include "domains/disk_new_view/new_view_hold.h"

#include <algorithm>
#include <functional>
#include <span>

#include <gmock/gmock.h>

#include "base/common/error_text.h"
#include "base/common/text_conversion.h"
#include "domains/disk_new_view/error_codes.h"
#include "tests/support/errors.h"
#include "tests/support/scoped_variable.h"

// The hold of a new view, from views written here: each change kind with the answer that does
// what was asked, and beside it each difference that its allowance does not cover.

namespace DiskManagement {
namespace {

using testing::HasSubstr;
using ViewPtr = std::shared_ptr<View>;

constexpr std::uint64_t MiB = 1024ULL * 1024;
constexpr std::uint64_t DiskSize = 100 * MiB;

/// A space of a basic disk, at so many MiB from its start: a volume where it has a strid.
struct Piece {
  std::u16string Strid;
  std::uint64_t Start;
  std::uint64_t Size;
};

struct DiskShape {
  std::uint32_t Id;
  std::vector<Piece> Spaces;
  std::u16string Scheme = u"PS_MBR";
};

/// Disk 1 holds boot and sys; disk 2 srv and free space; disk 3 is free.
std::vector<DiskShape> Machine() {
  return {{1, {{u"boot", 1, 20}, {u"sys", 21, 40}, {u"", 61, 39}}},
          {2, {{u"srv", 1, 40}, {u"", 41, 59}}},
          {3, {{u"", 1, 99}}}};
}

/// The disk, with pieces of its own.
std::shared_ptr<Disk> CopyOf(const Disk& disk) {
  auto copy = std::make_shared<Disk>(disk);
  for (auto& piece : copy->SubDisks)
    piece = std::make_shared<SubDisk>(*piece);
  return copy;
}

/// The copy of each disk that its group lists, as the machine's disk is now.
void CopyDisksToGroups(Computer& machine) {
  for (const auto& group : machine.Groups) {
    for (auto& member : group->Disks) {
      for (const auto& disk : machine.Disks) {
        if (disk->ID == member->ID)
          member = CopyOf(*disk);
      }
    }
  }
}

/// The machine of those disks, each in a group of its own, its groups and spaces numbered
/// together from `base` + 1, as the disk manager numbers them anew after each change.
std::shared_ptr<Computer> Build(const std::vector<DiskShape>& disks, std::uint32_t base) {
  auto machine = std::make_shared<Computer>();
  std::uint32_t next = base;
  for (const DiskShape& shape : disks) {
    auto disk =
        std::make_shared<Disk>(Disk{.ID = shape.Id,
                                    .Size = DiskSize,
                                    .SectorSize = 512,
                                    .GroupID = ++next,
                                    .BaseSchema = shape.Scheme,
                                    .NtNumber = shape.Id,
                                    .Strid = u"disk-" + Common::Widen(std::to_string(shape.Id))});
    auto group = std::make_shared<DiskGroup>(DiskGroup{.ID = next, .Scheme = shape.Scheme});
    std::uint32_t volumes = 0;
    for (const Piece& piece : shape.Spaces) {
      const SubDisk place{.DiskID = shape.Id, .Start = piece.Start * MiB, .Size = piece.Size * MiB};
      auto space = std::make_shared<Space>(Space{.ID = ++next,
                                                 .Size = piece.Size * MiB,
                                                 .SubDisks = {std::make_shared<SubDisk>(place)},
                                                 .GroupID = group->ID,
                                                 .PsType = shape.Scheme});
      // A disk manager numbers the volumes of a disk from 1.
      if (!piece.Strid.empty())
        space->SpaceVolume =
            std::make_shared<Volume>(Volume{.Number = ++volumes, .Strid = piece.Strid});
      else
        space->FreeSpace = space->Size;  // every byte of a free space is free
      disk->SubDisks.push_back(std::make_shared<SubDisk>(place));
      group->Spaces.push_back(std::move(space));
    }
    // The group's copy of the disk is the disk, its pieces too, as a disk manager lists it.
    group->Disks = {CopyOf(*disk)};
    machine->Disks.push_back(std::move(disk));
    machine->Groups.push_back(std::move(group));
  }
  return machine;
}

/// A backup of those disks, numbered from 10000: each volume's space mounts under a strid of its
/// own, as a mount sends it.
std::shared_ptr<Computer> BuildSource(const std::vector<DiskShape>& disks) {
  std::shared_ptr<Computer> source = Build(disks, 10000);
  for (const auto& group : source->Groups) {
    for (const auto& space : group->Spaces) {
      if (space->SpaceVolume)
        space->MountStrid = u"m-" + space->SpaceVolume->Strid;
    }
  }
  return source;
}

ViewPtr MakeView(const std::vector<DiskShape>& disks, std::uint32_t base, std::string script) {
  return std::make_shared<View>(
      View{.Script = std::move(script), .Target = Build(disks, base), .ID = 7});
}

/// The space of the volume, or of the free space at that MiB of the disk.
Space& SpaceOf(const Computer& machine, std::u16string_view strid, std::uint64_t start = 0) {
  for (const auto& group : machine.Groups) {
    for (const auto& space : group->Spaces) {
      if (space->SpaceVolume ? space->SpaceVolume->Strid == strid
                             : strid.empty() && space->SubDisks[0]->Start == start * MiB)
        return *space;
    }
  }
  throw std::logic_error("no such space");
}

Space& SpaceOf(const View& view, std::u16string_view strid, std::uint64_t start = 0) {
  return SpaceOf(*view.Target, strid, start);
}

DiskShape& DiskOf(std::vector<DiskShape>& disks, std::uint32_t id) {
  return disks.at(id - 1);
}

/// A kind of change that declares no allowance cannot be held.
template <typename Change>
constexpr bool Holdable = requires(const ViewPtr& view, const Change& change) {
  Binding::ViewHold<View>::Hold(view, view, change);
};
struct UndeclaredChange {};
static_assert(Holdable<DiskCopy> && Holdable<Setting> && !Holdable<UndeclaredChange>);

using Holder = std::function<ViewPtr(const ViewPtr&, ViewPtr)>;

template <typename Change>
Holder Holding(const Change& change) {
  return [change](const ViewPtr& sent, ViewPtr answered) {
    return Binding::ViewHold<View>::Hold(sent, std::move(answered), change);
  };
}

const Context ResizeSrv{.Size = 50 * MiB, .TargetSpaceId = 106u, .Code = 2};
const Context ResizedSrv{
    .Size = 50 * MiB, .TargetSpaceId = 106u, .ResultPartitionId = 206u, .Code = 2};
const Context Relabel{.Letter = u'E', .Label = u"data", .TargetSpaceId = 106u, .Code = 2};
const Context Relabelled{
    .Letter = u'E', .Label = u"data", .TargetSpaceId = 106u, .ResultPartitionId = 206u, .Code = 2};
const Context Reformat{.FileSystemType = u"FS_EXT3FS", .TargetSpaceId = 106u, .Code = 2};
const Context Reformatted{
    .FileSystemType = u"FS_EXT3FS", .TargetSpaceId = 106u, .ResultPartitionId = 206u, .Code = 2};
const Context Create{
    .Size = 20 * MiB, .FileSystemType = u"FS_FAT32", .TargetSpaceId = 107u, .Code = 1};
const Context Created{.Size = 20 * MiB,
                      .FileSystemType = u"FS_FAT32",
                      .TargetSpaceId = 107u,
                      .ResultPartitionId = 207u,
                      .Code = 1};
const Context SrvCreated{.Size = 20 * MiB,
                         .FileSystemType = u"FS_FAT32",
                         .TargetSpaceId = 107u,
                         .ResultPartitionId = 206u,
                         .Code = 1};

/// A file system of the kind in 4 KiB blocks, all of them free, laid on the space.
void Lay(Space& space, std::u16string kind) {
  space.SpaceVolume->VolumeFileSystem =
      std::make_shared<FileSystem>(FileSystem{.Size = space.Size,
                                              .BlockSize = 4096,
                                              .BlockCount = space.Size / 4096,
                                              .FreeBlockCount = space.Size / 4096,
                                              .FSType = std::move(kind)});
}

/// srv given ext3.
void ExtThree(View& view) {
  Lay(SpaceOf(view, u"srv"), u"FS_EXT3FS");
}

/// The new volume of disk 2 made FAT32, its free bytes those of its free blocks.
void NewIsFat(View& view) {
  Space& made = SpaceOf(view, u"new");
  Lay(made, u"FS_FAT32");
  made.FreeSpace = made.Size;
}

/// The source read from arl:/b, with its password.
void ReadB(View& view) {
  view.Source = BuildSource(Machine());
  view.SourceArchiveUri = u"arl:/b";
  view.Password = u"secret";
}

/// The copies on disk 3 laid 2 MiB further in, and the room before them free.
void ShiftCopies(View& view) {
  for (std::u16string_view strid : {u"boot-3", u"sys-3"})
    SpaceOf(view, strid).SubDisks[0]->Start += 2 * MiB;
  DiskGroup& group = *view.Target->Groups[2];
  Space& rest = *group.Spaces.back();
  rest.SubDisks[0]->Start += 2 * MiB;
  rest.SubDisks[0]->Size -= 2 * MiB;
  rest.Size -= 2 * MiB;
  auto head = std::make_shared<Space>(rest);
  head->ID = 299;
  head->SubDisks = {std::make_shared<SubDisk>(SubDisk{.DiskID = 3, .Start = MiB, .Size = 2 * MiB})};
  head->Size = 2 * MiB;
  group.Spaces.insert(group.Spaces.begin(), head);
  auto& pieces = view.Target->Disks[2]->SubDisks;
  pieces.clear();
  for (const auto& space : group.Spaces)
    pieces.push_back(std::make_shared<SubDisk>(*space->SubDisks[0]));
  head->FreeSpace = head->Size;
  rest.FreeSpace = rest.Size;
  CopyDisksToGroups(*view.Target);
}

/// Disk 3 laid as disk 1, under strids of its own, as the copy plans it.
std::vector<DiskShape> Copied() {
  std::vector<DiskShape> disks = Machine();
  DiskOf(disks, 3).Spaces = {{u"boot-3", 1, 20}, {u"sys-3", 21, 40}, {u"", 61, 39}};
  return disks;
}

/// Disk 3 laid as disk 1, sys-3 grown to the disk's end, or shrunk to 20 MiB.
std::vector<DiskShape> SysGrownOnDisk3() {
  std::vector<DiskShape> disks = Machine();
  DiskOf(disks, 3).Spaces = {{u"boot-3", 1, 20}, {u"sys-3", 21, 79}};
  return disks;
}

std::vector<DiskShape> SysShrunkOnDisk3() {
  std::vector<DiskShape> disks = Machine();
  DiskOf(disks, 3).Spaces = {{u"boot-3", 1, 20}, {u"sys-3", 21, 20}, {u"", 41, 59}};
  return disks;
}

/// sys-3 of 79 MiB, the 40 MiB of sys's data kept: 39 MiB of it free.
void SysThreeHasRoom(View& view) {
  SpaceOf(view, u"sys-3").FreeSpace = 39 * MiB;
}

/// srv given the letter E and the label "data".
void SrvRelabelled(View& view) {
  Space& srv = SpaceOf(view, u"srv");
  srv.DisplayName = u"data";
  srv.SpaceVolume->HumanName = u"data";
  srv.SpaceVolume->Letter = u"E";
}

std::vector<DiskShape> TwoOnDisk3() {
  std::vector<DiskShape> disks = Machine();
  DiskOf(disks, 3).Spaces = {{u"old-1", 1, 10}, {u"old-2", 11, 10}, {u"", 21, 79}};
  return disks;
}

std::vector<DiskShape> SrvDeleted() {
  std::vector<DiskShape> disks = Machine();
  DiskOf(disks, 2).Spaces = {{u"", 1, 99}};
  return disks;
}

std::vector<DiskShape> SrvResized() {
  std::vector<DiskShape> disks = Machine();
  DiskOf(disks, 2).Spaces = {{u"srv", 1, 50}, {u"", 51, 49}};
  return disks;
}

/// srv of 50 MiB, its 40 MiB of data kept: 10 MiB of it free.
void SrvHasRoom(View& view) {
  SpaceOf(view, u"srv").FreeSpace = 10 * MiB;
}

/// A new volume of 20 MiB at the start of the free space of disk 2.
std::vector<DiskShape> NewOnDisk2() {
  std::vector<DiskShape> disks = Machine();
  DiskOf(disks, 2).Spaces = {{u"srv", 1, 40}, {u"new", 41, 20}, {u"", 61, 39}};
  return disks;
}

struct Case {
  const char* Name;
  Holder Hold;
  /// The answer, of the view sent, which is Machine() numbered from 100 with the plan "before".
  std::function<ViewPtr()> Answer;
  /// Empty where the view is taken.
  std::string Refusal;
  /// A change of the view sent.
  std::function<void(View&)> AlterSent = {};
};

/// The answer of those disks, numbered from 200, with the plan `before` and then `lines`,
/// changed by `alter`.
auto AnswerAfter(const std::string& before) {
  return [before](const std::vector<DiskShape>& disks, const std::string& lines,
                  const std::function<void(View&)>& alter = {}) {
    return [=] {
      ViewPtr view = MakeView(disks, 200, before + lines);
      if (alter)
        alter(*view);
      return view;
    };
  };
}

/// Holds each answer to the view sent, Machine() numbered from 100 with the plan `before`.
void ExpectEach(std::span<const Case> cases, const std::string& before) {
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Name);
    const ViewPtr sent = MakeView(Machine(), 100, before);
    if (each.AlterSent)
      each.AlterSent(*sent);
    const Common::Error error = Testing::ErrorOf([&] { each.Hold(sent, each.Answer()); });
    if (each.Refusal.empty()) {
      EXPECT_EQ(error.GetCode(), Common::ErrorCode{}) << error;
      continue;
    }
    EXPECT_EQ(error.GetCode(), Code::NewViewContradicted) << error;
    EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(error, {})), HasSubstr(each.Refusal));
  }
}

void RenameSys(View& view) {
  SpaceOf(view, u"sys").SpaceVolume->Strid = u"boot";
}

std::shared_ptr<Context> Mapping(std::uint32_t source, std::uint32_t target,
                                 std::optional<std::uint32_t> result) {
  return std::make_shared<Context>(
      Context{.TargetSpaceId = target, .SourceSpaceId = source, .ResultPartitionId = result});
}

/// The backup's volume 10002 onto the free space of disk 2, and disk 10001 onto disk 3.
const std::vector<Checkpoint> MappedVolume{{.Contexts = {Mapping(10002, 107, 207)}}};
const std::vector<Checkpoint> NoMbrs;
const std::list<Object> MappedSources{{.ID = 10002u}};
const std::list<Object> MappedDiskSources{{.ID = 10001u}};
const VolumesAutomapOptions VolumeOptions{};
const VolumesAutomapOptions OntoVolumes{.AllowMapToExistingVolumes = true};
const std::vector<Checkpoint> MappedDisk{{.Contexts = {Mapping(10001, 3, std::nullopt)}}};
const std::vector<Checkpoint> OntoSrv{{.Contexts = {Mapping(10002, 106, 206)}}};
/// Onto srv, the result answered a new volume beside it; into the free space, the result srv.
const std::vector<Checkpoint> OntoSrvAnsweredNew{{.Contexts = {Mapping(10002, 106, 207)}}};
const std::vector<Checkpoint> IntoFreeAnsweredSrv{{.Contexts = {Mapping(10002, 107, 206)}}};

/// Data laid into the free space of disk 2, as the volume mapped there; boot given the letter.
std::function<ViewPtr()> MapData(const std::u16string& bootLetter) {
  return [=] {
    std::vector<DiskShape> disks = Machine();
    DiskOf(disks, 2).Spaces = {{u"srv", 1, 40}, {u"data", 41, 20}, {u"", 61, 39}};
    ViewPtr view = MakeView(disks, 200, "SetSource arl:/b\nAutomapVolumes 10002->207\n");
    ReadB(*view);
    SpaceOf(*view, u"boot").SpaceVolume->Letter = bootLetter;
    return view;
  };
}

/// srv, as the volume that the backup's boot was mapped onto: in its place, holding boot's
/// content (it has no file system and no label), renumbered.
void SrvMappedOnto(View& view) {
  ReadB(view);
  SpaceOf(view, u"srv").ID = 206;
}

TEST(NewViewHold, TakesEachChangeAsAskedAndRefusesAnythingMore) {
  // The views' secrets are compared as they travel, obscured.
  const Testing::ScopedVariable key("HALVANE_OBSCURER_KEY", "0123456789abcdef");
  const std::string before = "SetSource arl:/b\n";
  const auto answer = AnswerAfter(before);
  const Holder copy = Holding(DiskCopy{.Source = 1, .Target = 3});
  const Holder resizable = Holding(DiskCopy{.Source = 1, .Target = 3, .MayResize = true});
  const Holder deletion = Holding(SpaceDeletion{.Space = 106});
  const Holder resize = Holding(PartitionPlan{ResizeSrv, ResizedSrv});
  const Context withoutResult = ResizeSrv;
  const Holder revision = Holding(PartitionPlan{ResizeSrv, withoutResult});
  const Holder sourcing = Holding(SourceSetting{{.SliceUri = u"arl:/b", .Password = u"secret"}});
  const Case cases[] = {
      // The copy: disk 3 laid as disk 1, and nothing else.
      {"copy", copy, answer(Copied(), "CopyDisk 1 3\n"), ""},
      {"copy, srv deleted beside it", copy,
       answer(Copied(), "CopyDisk 1 3\n",
              [](View& view) { SpaceOf(view, u"srv").SpaceVolume = nullptr; }),
       "does not hold the volume 'srv' (space 106), which the view sent held"},
      {"copy, srv shrunk beside it", copy,
       answer(Copied(), "CopyDisk 1 3\n", [](View& view) { SpaceOf(view, u"srv").Size /= 2; }),
       "holds the volume 'srv' (space 106) with Size 20971520, where the view sent held 41943040"},
      {"copy, a plan step beside it", copy, answer(Copied(), "CopyDisk 1 3\nDelete 106\n"),
       "adds the line 'Delete 106' to the plan, which is not a line of this change"},
      {"copy, its line naming a third disk", copy, answer(Copied(), "CopyDisk 1 2\n"),
       "adds the line 'CopyDisk 1 2' to the plan, whose word 3 is '2' where the change implies "
       "'3'"},
      {"copy, its line onto the source", copy, answer(Copied(), "CopyDisk 3 1\n"),
       "adds the line 'CopyDisk 3 1' to the plan, whose word 2 is '3' where the change implies "
       "'1'"},
      {"copy, its line repeated", copy, answer(Copied(), "CopyDisk 1 3\nCopyDisk 1 3\n"),
       "adds the line 'CopyDisk 1 3' to the plan, which is not a line of this change"},
      {"copy, its line unended", copy,
       answer(Copied(), "", [](View& view) { view.Script += "CopyDisk 1 3"; }),
       "ends its plan with 'CopyDisk 1 3', which no line feed ends"},
      {"copy, a copied volume given a piece on disk 2", copy,
       answer(Copied(), "CopyDisk 1 3\n",
              [](View& view) {
                SpaceOf(view, u"boot-3").SubDisks.push_back(std::make_shared<SubDisk>(
                    SubDisk{.DiskID = 2, .Start = 41 * MiB, .Size = MiB}));
              }),
       "lays the volume 'boot-3' (space 209) on the disk of ID 2"},
      {"copy, a copied volume of another file system", copy,
       answer(Copied(), "CopyDisk 1 3\n",
              [](View& view) {
                SpaceOf(view, u"sys-3").SpaceVolume->VolumeFileSystem =
                    std::make_shared<FileSystem>(FileSystem{.FSType = u"FS_FAT32"});
              }),
       "holds the volume 'sys-3' (space 210) with SpaceVolume.VolumeFileSystem"},
      {"copy, the copies further into the disk, which is the service's", copy,
       answer(Copied(), "CopyDisk 1 3\n", ShiftCopies), ""},
      // Left to size the copies, the service may grow one into the free room, its data kept.
      {"copy that may resize, sys-3 grown to the disk's end", resizable,
       answer(SysGrownOnDisk3(), "CopyDisk 1 3\n", SysThreeHasRoom), ""},
      {"copy that may not resize, sys-3 grown", copy,
       answer(SysGrownOnDisk3(), "CopyDisk 1 3\n", SysThreeHasRoom),
       "holds the volume 'sys-3' (space 210) with"},
      {"copy that may resize, sys-3 below the bytes that it uses", resizable,
       answer(SysShrunkOnDisk3(), "CopyDisk 1 3\n"), "holds the volume 'sys-3' (space 210) with"},
      {"copy, the plan sent rewritten", copy,
       answer(Copied(), "", [](View& view) { view.Script = "CopyDisk 1 3\n"; }),
       "does not begin its plan with the plan that was sent"},
      {"copy, the target's interface changed", copy,
       answer(Copied(), "CopyDisk 1 3\n",
              [](View& view) { view.Target->Disks[2]->InterfaceType = u"SCSI"; }),
       "holds disk 3 (ID 3) with InterfaceType 'SCSI', where the view sent held ''"},
      {"copy, the source's interface changed", copy,
       answer(Copied(), "CopyDisk 1 3\n",
              [](View& view) { view.Target->Disks[0]->InterfaceType = u"SCSI"; }),
       "holds disk 1 (ID 1) with InterfaceType 'SCSI', where the view sent held ''"},
      {"copy, the view's own field changed", copy,
       answer(Copied(), "CopyDisk 1 3\n", [](View& view) { view.VerifyAfter = true; }),
       "holds the view with VerifyAfter true, where the view sent held false"},
      // A target that held two volumes already, answered as it was.
      {"copy reported, the target as it was", copy, answer(TwoOnDisk3(), "CopyDisk 1 3\n"),
       "holds the volume 'old-1' (space 109) with Size 10485760, where the change implies 20971520",
       [](View& view) { view.Target = Build(TwoOnDisk3(), 100); }},
      {"the MBR alone, the target's spaces laid",
       Holding(DiskCopy{.Source = 1, .Target = 3, .MbrOnly = true}),
       answer(Copied(), "CopyDisk 1 3 mbr\n"),
       "holds the volume 'boot-3' (space 209), which the view sent did not"},
      {"the MBR alone, its line without its word",
       Holding(DiskCopy{.Source = 1, .Target = 3, .MbrOnly = true}),
       answer(Machine(), "CopyDisk 1 3\n"),
       "adds the line 'CopyDisk 1 3' to the plan, whose word 4 is '' where the change implies "
       "'mbr'"},
      {"the MBR alone, the target's signature changed",
       Holding(DiskCopy{.Source = 1, .Target = 3, .MbrOnly = true}),
       answer(Machine(), "CopyDisk 1 3 mbr\n",
              [](View& view) {
                view.Target->Disks[2]->NTSignature = 7;
                view.Target->Groups[2]->Disks[0]->NTSignature = 7;
              }),
       ""},
      // The deletion: the space gone, its room merged with the free space behind it.
      {"delete", deletion, answer(SrvDeleted(), "Delete 106\n"), ""},
      {"delete, boot's letter changed beside it", deletion,
       answer(SrvDeleted(), "Delete 106\n",
              [](View& view) { SpaceOf(view, u"boot").SpaceVolume->Letter = u"Z"; }),
       "holds the volume 'boot' (space 102) with SpaceVolume.Letter 'Z', where the view sent "
       "held ''"},
      {"delete, sys deleted beside it", deletion,
       answer(SrvDeleted(), "Delete 106\n",
              [](View& view) { SpaceOf(view, u"sys").SpaceVolume = nullptr; }),
       "does not hold the volume 'sys' (space 103)"},
      {"delete, its line naming another space", deletion, answer(SrvDeleted(), "Delete 103\n"),
       "adds the line 'Delete 103' to the plan, whose word 2 is '103' where the change implies "
       "'106'"},
      {"delete, sys gone in place of srv", deletion,
       [&] {
         std::vector<DiskShape> disks = Machine();
         DiskOf(disks, 1).Spaces = {{u"boot", 1, 20}, {u"", 21, 79}};
         return MakeView(disks, 200, before + "Delete 106\n");
       },
       "does not hold the volume 'sys' (space 103), which the view sent held"},
      {"delete, the free room split in two, which is the service's", deletion,
       [&] {
         std::vector<DiskShape> disks = Machine();
         DiskOf(disks, 2).Spaces = {{u"", 1, 40}, {u"", 41, 59}};
         return MakeView(disks, 200, before + "Delete 106\n");
       },
       ""},
      {"delete, the free room short of what was freed", deletion,
       [&] {
         std::vector<DiskShape> disks = Machine();
         DiskOf(disks, 2).Spaces = {{u"", 2, 98}};
         return MakeView(disks, 200, before + "Delete 106\n");
       },
       "does not hold the free space 0 (at byte 1048576 of the disk of ID 2), which the change "
       "implies"},
      {"delete reported, the volume kept under another strid", deletion,
       answer(Machine(), "Delete 106\n",
              [](View& view) { SpaceOf(view, u"srv").SpaceVolume->Strid = u"srv2"; }),
       "holds the volume 'srv2' (space 206), which the view sent did not"},
      // The resize: srv of the size asked, from the free space behind it.
      {"resize", resize,
       answer(SrvResized(), "Apply code=2 target=106 size=52428800 result=206\n", SrvHasRoom), ""},
      {"resize answered without its space", revision,
       answer(SrvResized(), "Apply code=2 target=106 size=52428800\n", SrvHasRoom), ""},
      {"resize to another size", resize,
       answer(SrvResized(), "Apply code=2 target=106 size=52428800 result=206\n",
              [](View& view) {
                SrvHasRoom(view);
                SpaceOf(view, u"srv").Size += MiB;
              }),
       "holds the result, space 206, with Size 53477376 where the change implies 52428800"},
      {"resize, the result another volume", resize,
       answer(SrvResized(), "Apply code=2 target=106 size=52428800 result=206\n",
              [](View& view) {
                SrvHasRoom(view);
                std::swap(SpaceOf(view, u"srv").ID, SpaceOf(view, u"sys").ID);
              }),
       "names space 206, the volume 'sys', as the result, where space 106 asked holds the "
       "volume 'srv': its SpaceVolume.Strid is 'sys' where the change implies 'srv'"},
      {"resize, its line of a creation", resize,
       answer(SrvResized(), "Apply code=1 target=106 size=52428800 result=206\n", SrvHasRoom),
       "adds the line 'Apply code=1 target=106 size=52428800 result=206' to the plan, whose word "
       "2 is 'code=1' where the change implies 'code=2'"},
      {"resize, its line of another size", resize,
       answer(SrvResized(), "Apply code=2 target=106 size=62914560 result=206\n", SrvHasRoom),
       "whose word 4 is 'size=62914560' where the change implies 'size=52428800'"},
      {"resize, srv relabelled beside", resize,
       answer(SrvResized(), "Apply code=2 target=106 size=52428800 result=206\n",
              [](View& view) {
                SrvHasRoom(view);
                SpaceOf(view, u"srv").DisplayName = u"root";
              }),
       "holds the volume 'srv' (space 106) with DisplayName 'root', where the view sent held ''"},
      // A revision gives the volume the letter and label asked, and nothing else.
      {"relabel", Holding(PartitionPlan{Relabel, Relabelled}),
       answer(Machine(), "Apply code=2 target=106 result=206\n", SrvRelabelled), ""},
      {"relabel, the letter not given", Holding(PartitionPlan{Relabel, Relabelled}),
       answer(Machine(), "Apply code=2 target=106 result=206\n",
              [](View& view) {
                SrvRelabelled(view);
                SpaceOf(view, u"srv").SpaceVolume->Letter.clear();
              }),
       "SpaceVolume.Letter"},
      {"file system", Holding(PartitionPlan{Reformat, Reformatted}),
       answer(Machine(), "Apply code=2 target=106 fs=FS_EXT3FS result=206\n", ExtThree), ""},
      {"file system, another one answered", Holding(PartitionPlan{Reformat, Reformatted}),
       answer(Machine(), "Apply code=2 target=106 fs=FS_EXT3FS result=206\n",
              [](View& view) {
                ExtThree(view);
                SpaceOf(view, u"srv").SpaceVolume->VolumeFileSystem->FSType = u"FS_FAT32";
              }),
       "holds the result, space 206, with the file system 'FS_FAT32'"},
      // A creation: a new volume inside the free space named, of the size asked.
      {"create", Holding(PartitionPlan{Create, Created}),
       answer(NewOnDisk2(), "Apply code=1 target=107 size=20971520 fs=FS_FAT32 result=207\n",
              NewIsFat),
       ""},
      {"create, the new volume in the free space of disk 3",
       Holding(PartitionPlan{Create, Created}),
       [&] {
         std::vector<DiskShape> disks = Machine();
         DiskOf(disks, 3).Spaces = {{u"new", 1, 20}, {u"", 21, 79}};
         ViewPtr view = MakeView(disks, 200,
                                 before + "Apply code=1 target=107 size=20971520 fs=FS_FAT32 "
                                          "result=207\n");
         SpaceOf(*view, u"", 41).ID = 260;
         SpaceOf(*view, u"new").ID = 207;
         NewIsFat(*view);
         return view;
       },
       "holds the result, space 207, outside space 107 asked"},
      {"create, srv answered as the volume made", Holding(PartitionPlan{Create, SrvCreated}),
       answer(NewOnDisk2(), "Apply code=1 target=107 size=20971520 fs=FS_FAT32 result=206\n",
              NewIsFat),
       "names space 206, the volume 'srv' that the view sent held already, as the volume made"},
      {"resize reported, srv still as it was", revision,
       answer(Machine(), "Apply code=2 target=106 size=52428800\n"),
       "holds the volume 'srv' of 41943040 bytes where 52428800 bytes were asked"},
      {"resize, sys resized beside it", resize,
       answer(SrvResized(), "Apply code=2 target=106 result=206\n",
              [](View& view) { SpaceOf(view, u"sys").Size -= MiB; }),
       "holds the volume 'sys' (space 103) with Size 40894464, where the view sent held 41943040"},
      {"resize, the volumes of disk 1 rotated", resize,
       answer(SrvResized(), "Apply code=2 target=106 result=206\n",
              [](View& view) {
                std::swap(SpaceOf(view, u"boot").SpaceVolume, SpaceOf(view, u"sys").SpaceVolume);
              }),
       "holds the volume 'boot' (space 102) with Size 41943040, where the view sent held 20971520"},
      // The disk's scheme, with its group's and its spaces'.
      {"convert", Holding(DiskConversion{.Disk = 3, .Scheme = u"PS_GPT"}),
       [&] {
         std::vector<DiskShape> disks = Machine();
         DiskOf(disks, 3).Scheme = u"PS_GPT";
         return MakeView(disks, 200, before + "ConvertDisk 3 PS_GPT\n");
       },
       ""},
      {"convert, its line of another scheme",
       Holding(DiskConversion{.Disk = 3, .Scheme = u"PS_GPT"}),
       [&] {
         std::vector<DiskShape> disks = Machine();
         DiskOf(disks, 3).Scheme = u"PS_GPT";
         return MakeView(disks, 200, before + "ConvertDisk 3 PS_MBR\n");
       },
       "whose word 3 is 'PS_MBR' where the change implies 'PS_GPT'"},
      {"convert, another disk converted too",
       Holding(DiskConversion{.Disk = 3, .Scheme = u"PS_GPT"}),
       [&] {
         std::vector<DiskShape> disks = Machine();
         DiskOf(disks, 3).Scheme = u"PS_GPT";
         DiskOf(disks, 2).Scheme = u"PS_GPT";
         return MakeView(disks, 200, before + "ConvertDisk 3 PS_GPT\n");
       },
       "holds the volume 'srv' (space 106) with PsType 'PS_GPT', where the view sent held "
       "'PS_MBR'"},
      // The source read, and nothing of the machine.
      {"source", sourcing, answer(Machine(), "SetSource arl:/b\n", ReadB), ""},
      {"source, the machine's disk renamed", sourcing,
       answer(Machine(), "SetSource arl:/b\n",
              [](View& view) {
                ReadB(view);
                view.Target->Groups[2]->FriendlyName = u"spare";
              }),
       "holds disk group 108 (of the disks of ID 3) with FriendlyName 'spare', where the view "
       "sent held ''"},
      {"source, another password kept", sourcing,
       answer(Machine(), "SetSource arl:/b\n",
              [](View& view) {
                ReadB(view);
                view.Password = u"other";
              }),
       "holds the view with Password ***, where the change implies ***"},
      {"source, another backup read", sourcing,
       answer(Machine(), "SetSource arl:/c\n",
              [](View& view) {
                ReadB(view);
                view.SourceArchiveUri = u"arl:/c";
              }),
       "holds the view with SourceArchiveUri 'arl:/c', where the change implies 'arl:/b'"},
      {"source, its line of another backup", sourcing,
       answer(Machine(), "SetSource arl:/c\n", ReadB),
       "whose word 2 is 'arl:/c' where the change implies 'arl:/b'"},
      {"source, a volume of the source changed after", Holding(Setting::Selection),
       answer(Machine(), "",
              [](View& view) {
                view.Source = BuildSource(Machine());
                SpaceOf(*view.Source, u"sys").Size += MiB;
              }),
       "holds the volume 'sys' (space 10003) of the source with Size 42991616, where the view "
       "sent held 41943040",
       [](View& view) { view.Source = BuildSource(Machine()); }},
      // A setting changes no disk.
      {"options", Holding(RecoverySetting{}), answer(Machine(), ""), ""},
      {"options, a line of theirs added", Holding(RecoverySetting{}),
       answer(Machine(), "SetRestoreBackupOptions reboot\n"),
       "adds the line 'SetRestoreBackupOptions reboot' to the plan, which is not a line of this "
       "change"},
      {"options, a validation after that was not asked", Holding(RecoverySetting{}),
       answer(Machine(), "", [](View& view) { view.VerifyAfter = true; }),
       "holds the view with VerifyAfter true, where the view sent held false"},
      {"options, the validation asked kept in the view",
       Holding(RecoverySetting{{.ValidateAfter = true}}),
       answer(Machine(), "", [](View& view) { view.VerifyAfter = true; }), ""},
      {"options, the validation asked left to the options",
       Holding(RecoverySetting{{.ValidateAfter = true}}), answer(Machine(), ""), ""},
      {"options, a validation before where one after was asked",
       Holding(RecoverySetting{{.ValidateAfter = true}}),
       answer(Machine(), "", [](View& view) { view.VerifyBefore = true; }),
       "holds the view with VerifyBefore true, where the view sent held false"},
      {"options, a free space resized", Holding(RecoverySetting{}),
       answer(Machine(), "", [](View& view) { SpaceOf(view, u"", 41).Size -= MiB; }),
       "holds the free space 107 (at byte 42991616 of the disk of ID 2) with Size"},
      // Twins stay twins, for the commands' lookups to refuse; renumbered, they are the same.
      {"a twin made of sys", Holding(Setting::Drivers),
       answer(Machine(), "",
              [](View& view) { SpaceOf(view, u"sys").SpaceVolume->Strid = u"boot"; }),
       "holds the volume 'boot' (space 102) and its twins otherwise than the view sent, which "
       "held 1 of them, where it holds 2"},
      {"twins kept", Holding(Setting::Drivers), answer(Machine(), "", RenameSys), "", RenameSys},
      // A mapping lays what it maps, and its lines name what it maps.
      {"volumes mapped",
       Holding(VolumeAutomapping{MappedSources, VolumeOptions, MappedVolume, NoMbrs}), MapData(u""),
       "", ReadB},
      {"volumes mapped onto a volume of the target, in its place, where that is allowed",
       Holding(VolumeAutomapping{MappedSources, OntoVolumes, OntoSrv, NoMbrs}),
       answer(Machine(), "AutomapVolumes 10002->206\n", SrvMappedOnto), "", ReadB},
      {"volumes mapped onto a volume of the target, where only free room is allowed",
       Holding(VolumeAutomapping{MappedSources, VolumeOptions, OntoSrv, NoMbrs}),
       answer(Machine(), "AutomapVolumes 10002->206\n", SrvMappedOnto),
       "maps space 10002 of the source onto the volume 'srv' that the view sent held, with "
       "ResultPartitionId 206, where AllowMapToExistingVolumes false implies a new volume in free "
       "room",
       ReadB},
      {"volumes mapped, the line naming another result",
       Holding(VolumeAutomapping{MappedSources, VolumeOptions, MappedVolume, NoMbrs}),
       [] {
         ViewPtr view = MapData(u"")();
         view->Script = "SetSource arl:/b\nAutomapVolumes 10002->208\n";
         return view;
       },
       "whose word 2 is '10002->208' where the change implies '10002->207'", ReadB},
      {"volumes mapped onto srv, the result a new volume beside it",
       Holding(VolumeAutomapping{MappedSources, VolumeOptions, OntoSrvAnsweredNew, NoMbrs}),
       MapData(u""), "where space 106 asked holds the volume 'srv'", ReadB},
      {"volumes mapped into the free space, the result srv",
       Holding(VolumeAutomapping{MappedSources, VolumeOptions, IntoFreeAnsweredSrv, NoMbrs}),
       answer(Machine(), "AutomapVolumes 10002->206\n", ReadB),
       "names space 206, the volume 'srv' that the view sent held already, as the volume made",
       ReadB},
      {"volumes mapped, boot's letter changed beside",
       Holding(VolumeAutomapping{MappedSources, VolumeOptions, MappedVolume, NoMbrs}),
       MapData(u"Z"), "holds the volume 'boot' (space 102) with SpaceVolume.Letter 'Z'", ReadB},
      {"disks mapped", Holding(DiskAutomapping{MappedDiskSources, MappedDisk}),
       answer(Machine(), "AutomapDisks 10001->3\n"), ""},
      {"disks mapped, a line naming another disk",
       Holding(DiskAutomapping{MappedDiskSources, MappedDisk}),
       answer(Machine(), "AutomapDisks 10001->2\n"),
       "adds the line 'AutomapDisks 10001->2' to the plan, whose word 2 is '10001->2' where the "
       "change implies '10001->3'"},
      {"disks mapped, a disk laid beside", Holding(DiskAutomapping{MappedDiskSources, MappedDisk}),
       answer(Copied(), "AutomapDisks 10001->3\n"),
       "holds the volume 'boot-3' (space 209), which the view sent did not"},
      // A number of the answer stands for one item sent only.
      {"two spaces of one number", Holding(Setting::Drivers),
       answer(Machine(), "", [](View& view) { SpaceOf(view, u"sys").ID = 202; }),
       "holds the volume 'sys' (space 202) and the volume 'boot' (space 202) with one ID, 202"},
  };
  ExpectEach(cases, before);
}

constexpr Common::Guid SrvGuid = Common::MakeGuid("5A000000-0000-0000-0000-000000000001");
constexpr Common::Guid BootGuid = Common::MakeGuid("5A000000-0000-0000-0000-000000000002");
constexpr Common::Guid OldGuid = Common::MakeGuid("5A000000-0000-0000-0000-000000000003");

/// A file system of 4 KiB blocks on the volume's space, `free` bytes of it free, labelled so.
void Format(Space& space, std::u16string label, std::uint64_t free) {
  space.DisplayName = label;
  space.FreeSpace = free;
  space.SpaceVolume->HumanName = label;
  space.SpaceVolume->VolumeFileSystem =
      std::make_shared<FileSystem>(FileSystem{.Label = std::move(label),
                                              .Size = space.Size,
                                              .BlockSize = 4096,
                                              .BlockCount = space.Size / 4096,
                                              .FreeBlockCount = free / 4096,
                                              .FSType = u"FS_EXT4",
                                              .FSTypeHuman = u"ext4"});
}

/// On the machine, srv is E, labelled "srv", half full, on /dev/sdb1; boot is on /dev/sda1.
void DescribeMachine(Computer& machine) {
  Space& srv = SpaceOf(machine, u"srv");
  Format(srv, u"srv", 20 * MiB);
  Volume& volume = *srv.SpaceVolume;
  volume.Letter = u"E";
  volume.Number = 1;
  volume.IsPrimary = true;
  volume.DevicePath = u"/dev/sdb1";
  volume.VolumeGuid = SrvGuid;
  srv.MountStrid = u"m-srv";
  Space& boot = SpaceOf(machine, u"boot");
  boot.SpaceVolume->DevicePath = u"/dev/sda1";
  boot.SpaceVolume->VolumeGuid = BootGuid;
  boot.MountStrid = u"m-boot";
}

/// In the backup arl:/b, srv is S, labelled "backup", a quarter full, on /dev/old.
void DescribeBackup(View& view) {
  ReadB(view);
  Space& srv = SpaceOf(*view.Source, u"srv");
  Format(srv, u"backup", 30 * MiB);
  srv.SpaceVolume->Letter = u"S";
  srv.SpaceVolume->DevicePath = u"/dev/old";
  srv.SpaceVolume->VolumeGuid = OldGuid;
  srv.MountStrid = u"m-old";
}

void DescribeBoth(View& view) {
  DescribeMachine(*view.Target);
  DescribeBackup(view);
}

/// The backup's srv put onto the machine's srv, as the docs have it: srv where it was, under its
/// strid and with its letter, device and mount, holding the backup's file system and label.
void PutSrvOntoSrv(View& view) {
  DescribeBoth(view);
  Space& srv = SpaceOf(view, u"srv");
  const Space& backup = SpaceOf(*view.Source, u"srv");
  srv.DisplayName = u"backup";
  srv.FreeSpace = backup.FreeSpace;
  srv.SpaceVolume->HumanName = u"backup";
  srv.SpaceVolume->VolumeFileSystem =
      std::make_shared<FileSystem>(*backup.SpaceVolume->VolumeFileSystem);
}

/// The backup's srv put as a new volume "srv-2" at the start of the free space of disk 2.
std::vector<DiskShape> SrvTwoOnDisk2() {
  std::vector<DiskShape> disks = Machine();
  DiskOf(disks, 2).Spaces = {{u"srv", 1, 40}, {u"srv-2", 41, 40}, {u"", 81, 19}};
  return disks;
}

void PutSrvIntoFree(View& view) {
  DescribeBoth(view);
  Space& made = SpaceOf(view, u"srv-2");
  const Space& backup = SpaceOf(*view.Source, u"srv");
  made.DisplayName = u"backup";
  made.FreeSpace = backup.FreeSpace;
  Volume& volume = *made.SpaceVolume;
  volume = *backup.SpaceVolume;
  volume.Strid = u"srv-2";
  volume.Number = 2;
  volume.DevicePath = u"/dev/sdb2";
  volume.VolumeGuid = {};
  volume.SectorSize = 0;
  volume.VolumeFileSystem = std::make_shared<FileSystem>(*backup.SpaceVolume->VolumeFileSystem);
}

/// The backup's srv (40 MiB, 10 MiB of it used) mapped as "srv-2" into the free space of disk 2,
/// 10 MiB into it and of `size` bytes: its file system of that size, its bytes and blocks free
/// what it leaves of the 10 MiB used.
std::vector<DiskShape> SrvTwoMappedOnDisk2() {
  std::vector<DiskShape> disks = Machine();
  DiskOf(disks, 2).Spaces = {{u"srv", 1, 40}, {u"", 41, 10}, {u"srv-2", 51, 20}, {u"", 71, 29}};
  return disks;
}

std::function<void(View&)> MapSrvInto(std::uint64_t size) {
  return [=](View& view) {
    Space& made = SpaceOf(view, u"srv-2");
    made.Size = made.SubDisks[0]->Size = size;
    DiskGroup& group = *view.Target->Groups[1];
    Space& rest = *group.Spaces.back();
    rest.SubDisks[0]->Start = made.SubDisks[0]->Start + size;
    rest.Size = rest.FreeSpace = rest.SubDisks[0]->Size = 100 * MiB - rest.SubDisks[0]->Start;
    auto& pieces = view.Target->Disks[1]->SubDisks;
    pieces.clear();
    for (const auto& space : group.Spaces)
      pieces.push_back(std::make_shared<SubDisk>(*space->SubDisks[0]));
    CopyDisksToGroups(*view.Target);
    PutSrvIntoFree(view);
    made.FreeSpace = size - std::min(size, 10 * MiB);
    FileSystem& system = *made.SpaceVolume->VolumeFileSystem;
    system.Size = size;
    system.BlockCount = size / system.BlockSize;
    system.FreeBlockCount = made.FreeSpace / system.BlockSize;
  };
}

/// Disk 3 holds 40 MiB of free space, and then the zone to its end.
std::vector<DiskShape> ZoneAtTheEnd(std::uint64_t freeInFront) {
  std::vector<DiskShape> disks = Machine();
  DiskOf(disks, 3).Spaces = {{u"", 1, freeInFront}, {u"zone", 1 + freeInFront, 99 - freeInFront}};
  return disks;
}

/// The zone of 79 MiB, grown 20 MiB towards the start of disk 3: laid where the offset says, at 20
/// MiB from the start of the free space in front of it, or at the start of that free space.
std::vector<DiskShape> ZoneGrown(std::uint64_t start) {
  std::vector<DiskShape> disks = Machine();
  if (start == 1)
    DiskOf(disks, 3).Spaces = {{u"zone", 1, 79}, {u"", 80, 20}};
  else
    DiskOf(disks, 3).Spaces = {{u"", 1, start - 1}, {u"zone", start, 79}};
  return disks;
}

/// The zone's 59 MiB of data kept in its 79 MiB.
void ZoneKeepsItsData(View& view) {
  SpaceOf(view, u"zone").FreeSpace = 20 * MiB;
}

/// A file system of blocks of that size given the new volume on disk 2, its count its size in them.
std::function<void(View&)> NewInBlocksOf(std::uint64_t blockSize) {
  return [=](View& view) {
    NewIsFat(view);
    FileSystem& system = *SpaceOf(view, u"new").SpaceVolume->VolumeFileSystem;
    system.BlockSize = blockSize;
    system.BlockCount = system.Size / blockSize;
    system.FreeBlockCount = system.BlockCount;
    SpaceOf(view, u"new").FreeSpace = system.BlockCount * blockSize;
  };
}

const Context CreateOfNoSize{.FileSystemType = u"FS_FAT32", .TargetSpaceId = 107u, .Code = 1};
const Context CreatedOfNoSize{
    .FileSystemType = u"FS_FAT32", .TargetSpaceId = 107u, .ResultPartitionId = 207u, .Code = 1};

/// srv deleted, the free room of disk 2 answered as two free spaces parted at 50 MiB and
/// `off` bytes.
std::function<ViewPtr()> SrvSplitOnDisk2(std::uint64_t off) {
  return [=] {
    std::vector<DiskShape> disks = Machine();
    DiskOf(disks, 2).Spaces = {{u"", 1, 49}, {u"", 50, 50}};
    ViewPtr view = MakeView(disks, 200, "SetSource arl:/b\nDelete 106\n");
    Space& first = SpaceOf(*view, u"", 1);
    Space& second = SpaceOf(*view, u"", 50);
    first.SubDisks[0]->Size += off;
    first.Size = first.FreeSpace = first.SubDisks[0]->Size;
    second.SubDisks[0]->Start += off;
    second.SubDisks[0]->Size -= off;
    second.Size = second.FreeSpace = second.SubDisks[0]->Size;
    auto& pieces = view->Target->Disks[1]->SubDisks;
    pieces = {std::make_shared<SubDisk>(*first.SubDisks[0]),
              std::make_shared<SubDisk>(*second.SubDisks[0])};
    CopyDisksToGroups(*view->Target);
    return view;
  };
}

/// The volume given the number, and the space that had it the volume's.
std::function<void(View&)> Numbered(std::u16string strid, std::uint32_t id) {
  return [=](View& view) {
    Space& volume = SpaceOf(view, strid);
    for (const auto& group : view.Target->Groups) {
      for (const auto& space : group->Spaces) {
        if (space->ID == id)
          space->ID = volume.ID;
      }
    }
    volume.ID = id;
  };
}

/// Changes one field of one volume of the answer, after `first`.
template <typename Field>
std::function<void(View&)> Then(std::function<void(View&)> first, std::u16string strid,
                                Field field) {
  return [=](View& view) {
    first(view);
    field(SpaceOf(view, strid));
  };
}

TEST(NewViewHold, HoldsEachFieldToWhatTheRequestAndTheViewSentGiveIt) {
  const std::string before = "SetSource arl:/b\n";
  const auto answer = AnswerAfter(before);
  const Context putOnto{.TargetSpaceId = 106u, .SourceSpaceId = 10006u};
  const Context putOntoAnswered{
      .TargetSpaceId = 106u, .SourceSpaceId = 10006u, .ResultPartitionId = 206u};
  const Holder onto = Holding(PartitionPlan{putOnto, putOntoAnswered});
  const std::list<Object> srvOfBackup{{.ID = 10006u}};
  const std::vector<Checkpoint> srvOntoSrv{{.Contexts = {Mapping(10006, 106, 206)}}};
  const Holder mapOnto = Holding(VolumeAutomapping{srvOfBackup, OntoVolumes, srvOntoSrv, NoMbrs});
  const std::string ontoLine = "Apply code=0 target=106 source=10006 result=206\n";
  const Context putInto{.TargetSpaceId = 107u, .SourceSpaceId = 10006u};
  const Context putIntoAnswered{
      .TargetSpaceId = 107u, .SourceSpaceId = 10006u, .ResultPartitionId = 207u};
  const Holder into = Holding(PartitionPlan{putInto, putIntoAnswered});
  const std::string intoLine = "Apply code=0 target=107 source=10006 result=207\n";
  // srv moved 10 MiB on: no free space lies in front of it, so the offset counts from srv itself.
  const Context moveSrv{.Offset = 10 * MiB, .TargetSpaceId = 106u, .Code = 2};
  const Context movedSrv{
      .Offset = 10 * MiB, .TargetSpaceId = 106u, .ResultPartitionId = 206u, .Code = 2};
  const std::string moveLine = "Apply code=2 target=106 offset=10485760 result=206\n";
  std::vector<DiskShape> srvMoved = Machine();
  DiskOf(srvMoved, 2).Spaces = {{u"", 1, 10}, {u"srv", 11, 40}, {u"", 51, 49}};
  // srv shrunk to 30 MiB, where its file system uses all its 40 MiB.
  const Context shrinkSrv{.Size = 30 * MiB, .TargetSpaceId = 106u, .Code = 2};
  const Context shrunkSrv{
      .Size = 30 * MiB, .TargetSpaceId = 106u, .ResultPartitionId = 206u, .Code = 2};
  const std::string shrinkLine = "Apply code=2 target=106 size=31457280 result=206\n";
  std::vector<DiskShape> srvShrunk = Machine();
  DiskOf(srvShrunk, 2).Spaces = {{u"srv", 1, 30}, {u"", 31, 69}};
  std::vector<DiskShape> srvMovedFurther = Machine();
  DiskOf(srvMovedFurther, 2).Spaces = {{u"", 1, 20}, {u"srv", 21, 40}, {u"", 61, 39}};
  // The zone grown to 79 MiB from the free space of 40 MiB in front of it: 20 MiB into it.
  const Context growZone{.Offset = 20 * MiB, .Size = 79 * MiB, .TargetSpaceId = 110u, .Code = 2};
  const Context grownZone{.Offset = 20 * MiB,
                          .Size = 79 * MiB,
                          .TargetSpaceId = 110u,
                          .ResultPartitionId = 210u,
                          .Code = 2};
  const std::string growLine = "Apply code=2 target=110 offset=20971520 size=82837504 result=210\n";
  const auto zoneSent = [](View& view) { view.Target = Build(ZoneAtTheEnd(40), 100); };
  const Holder copy = Holding(DiskCopy{.Source = 1, .Target = 3});
  // The backup's srv mapped into free room, from a source that the view sent holds or not.
  const std::vector<Checkpoint> srvMapped{{.Contexts = {Mapping(10006, 107, 208)}}};
  const std::vector<Checkpoint> goneMapped{{.Contexts = {Mapping(10099, 107, 208)}}};
  const std::vector<Checkpoint> freeMapped{{.Contexts = {Mapping(10007, 107, 208)}}};
  // Each mapped from the source sent in its place, as the request names it.
  const std::list<Object> goneOfBackup{{.ID = 10099u}};
  const std::list<Object> freeOfBackup{{.ID = 10007u}};
  const auto mapInto = [&](const std::vector<Checkpoint>& mapped,
                           const std::list<Object>& sources) {
    return Holding(VolumeAutomapping{sources, VolumeOptions, mapped, NoMbrs});
  };
  const std::string mapLine = "AutomapVolumes 10006->208\n";
  // A put onto srv at an offset; a put into free room that cannot hold what srv uses.
  const Context putOntoAt{.Offset = 10 * MiB, .TargetSpaceId = 106u, .SourceSpaceId = 10006u};
  Context putOntoAtAnswered = putOntoAt;
  putOntoAtAnswered.ResultPartitionId = 206u;
  const std::string ontoAtLine =
      "Apply code=0 target=106 source=10006 offset=10485760 result=206\n";
  const Context putIntoGone{.TargetSpaceId = 107u, .SourceSpaceId = 10099u};
  Context putIntoGoneAnswered = putIntoGone;
  putIntoGoneAnswered.ResultPartitionId = 207u;
  std::vector<DiskShape> littleRoom = Machine();
  DiskOf(littleRoom, 2).Spaces = {{u"srv", 1, 40}, {u"", 41, 8}, {u"logs", 49, 51}};
  std::vector<DiskShape> srvTwoInLittleRoom = littleRoom;
  DiskOf(srvTwoInLittleRoom, 2).Spaces = {{u"srv", 1, 40}, {u"srv-2", 41, 8}, {u"logs", 49, 51}};
  // Puts and a mapping that lay the backup's srv, of 10 MiB used, in 8 MiB (asked so, or onto a
  // srv of 8 MiB), or in exactly its 10 MiB: srv or srv-2 answered of that size, its file system
  // too, and nothing free.
  const auto ofSize = [](std::uint64_t size) {
    return [=](Space& laid) {
      FileSystem& system = *laid.SpaceVolume->VolumeFileSystem;
      system.Size = size;
      system.BlockCount = size / system.BlockSize;
      system.FreeBlockCount = 0;
      laid.FreeSpace = 0;
    };
  };
  // The plan holds its contexts by reference: these outlive it.
  Context putOntoOfTen = putOnto;
  putOntoOfTen.Size = 10 * MiB;
  Context putOntoOfTenAnswered = putOntoOfTen;
  putOntoOfTenAnswered.ResultPartitionId = 206u;
  Context putOntoOfEight = putOnto;
  putOntoOfEight.Size = 8 * MiB;
  Context putOntoOfEightAnswered = putOntoOfEight;
  putOntoOfEightAnswered.ResultPartitionId = 206u;
  Context putIntoOfEight = putInto;
  putIntoOfEight.Size = 8 * MiB;
  Context putIntoOfEightAnswered = putIntoOfEight;
  putIntoOfEightAnswered.ResultPartitionId = 207u;
  std::vector<DiskShape> littleSrv = Machine();
  DiskOf(littleSrv, 2).Spaces = {{u"srv", 1, 8}, {u"", 9, 91}};
  std::vector<DiskShape> srvOfTen = Machine();
  DiskOf(srvOfTen, 2).Spaces = {{u"srv", 1, 10}, {u"", 11, 89}};
  std::vector<DiskShape> littleSrvTwo = Machine();
  DiskOf(littleSrvTwo, 2).Spaces = {{u"srv", 1, 40}, {u"srv-2", 41, 8}, {u"", 49, 51}};
  const auto littleSrvSent = [&](View& view) {
    view.Target = Build(littleSrv, 100);
    DescribeBoth(view);
    Format(SpaceOf(*view.Target, u"srv"), u"srv", 4 * MiB);
  };
  const std::string belowUsed =
      "with Size 8388608, where the change implies no less than 10485760, the bytes that its "
      "source uses, which ";
  const auto copyWith = [&](std::function<void(Space&)> change) {
    return answer(Copied(), "CopyDisk 1 3\n", [=](View& view) {
      DescribeMachine(*view.Target);
      change(SpaceOf(view, u"boot-3"));
    });
  };
  const auto machineDescribed = [](View& view) { DescribeMachine(*view.Target); };
  const Case cases[] = {
      // A put onto a volume is that volume, with the source's content and nothing else.
      {"put onto srv", onto, answer(Machine(), ontoLine, PutSrvOntoSrv), "", DescribeBoth},
      {"put onto srv, given the letter C", onto,
       answer(Machine(), ontoLine,
              Then(PutSrvOntoSrv, u"srv", [](Space& srv) { srv.SpaceVolume->Letter = u"C"; })),
       "holds the volume 'srv' (space 106) with SpaceVolume.Letter 'C', where the view sent held "
       "'E'",
       DescribeBoth},
      {"put onto srv, made the boot volume", onto,
       answer(Machine(), ontoLine,
              Then(PutSrvOntoSrv, u"srv", [](Space& srv) { srv.SpaceVolume->IsBoot = true; })),
       "with SpaceVolume.IsBoot true, where the view sent held false", DescribeBoth},
      {"put onto srv, labelled as neither", onto,
       answer(Machine(), ontoLine,
              Then(PutSrvOntoSrv, u"srv", [](Space& srv) { srv.DisplayName = u"srv"; })),
       "with DisplayName 'srv', where the change implies 'backup'", DescribeBoth},
      {"put onto srv, its file system of 1 TiB", onto,
       answer(Machine(), ontoLine,
              Then(PutSrvOntoSrv, u"srv",
                   [](Space& srv) { srv.SpaceVolume->VolumeFileSystem->Size = 1ULL << 40; })),
       "with SpaceVolume.VolumeFileSystem.Size 1099511627776, where the view sent held 41943040",
       DescribeBoth},
      {"put onto srv, more blocks free than it has", onto,
       answer(Machine(), ontoLine,
              Then(PutSrvOntoSrv, u"srv",
                   [](Space& srv) { srv.SpaceVolume->VolumeFileSystem->FreeBlockCount = 20000; })),
       "with SpaceVolume.VolumeFileSystem.FreeBlockCount 20000, where the change implies no more "
       "than 10240",
       DescribeBoth},
      {"put onto srv, 1 TiB free on its space", onto,
       answer(Machine(), ontoLine,
              Then(PutSrvOntoSrv, u"srv", [](Space& srv) { srv.FreeSpace = 1ULL << 40; })),
       "with FreeSpace 1099511627776, where the change implies 31457280", DescribeBoth},
      {"put onto srv, on boot's device", onto,
       answer(Machine(), ontoLine,
              Then(PutSrvOntoSrv, u"srv",
                   [](Space& srv) { srv.SpaceVolume->DevicePath = u"/dev/sda1"; })),
       "with SpaceVolume.DevicePath '/dev/sda1', where the view sent held '/dev/sdb1'",
       DescribeBoth},
      {"put onto srv, mounted as boot", onto,
       answer(Machine(), ontoLine,
              Then(PutSrvOntoSrv, u"srv", [](Space& srv) { srv.MountStrid = u"m-boot"; })),
       "with MountStrid 'm-boot', where the view sent held 'm-srv'", DescribeBoth},
      // A mapping onto a volume, where allowed, is a put onto it.
      {"the backup's srv mapped onto srv", mapOnto,
       answer(Machine(), "AutomapVolumes 10006->206\n", PutSrvOntoSrv), "", DescribeBoth},
      {"the backup's srv mapped onto srv, given the letter C", mapOnto,
       answer(Machine(), "AutomapVolumes 10006->206\n",
              Then(PutSrvOntoSrv, u"srv", [](Space& srv) { srv.SpaceVolume->Letter = u"C"; })),
       "holds the volume 'srv' (space 106) with SpaceVolume.Letter 'C', where the view sent held "
       "'E'",
       DescribeBoth},
      // A mapping into free room starts and is as large as the service likes inside its room, no
      // larger than its source and holding what its source uses, from a source that was sent.
      {"the backup's srv mapped 10 MiB into the free space, of 20 MiB",
       mapInto(srvMapped, srvOfBackup),
       answer(SrvTwoMappedOnDisk2(), mapLine, MapSrvInto(20 * MiB)), "", DescribeBoth},
      {"the backup's srv mapped, of the 10 MiB that it uses", mapInto(srvMapped, srvOfBackup),
       answer(SrvTwoMappedOnDisk2(), mapLine, MapSrvInto(10 * MiB)), "", DescribeBoth},
      {"the backup's srv mapped, a byte smaller than it uses", mapInto(srvMapped, srvOfBackup),
       answer(SrvTwoMappedOnDisk2(), mapLine, MapSrvInto(10 * MiB - 1)),
       "holds the volume 'srv-2' (space 208) with Size 10485759, where the change implies no less "
       "than 10485760, the bytes that its source uses",
       DescribeBoth},
      {"a volume mapped from a space that the view sent never held",
       mapInto(goneMapped, goneOfBackup),
       answer(SrvTwoMappedOnDisk2(), "AutomapVolumes 10099->208\n", MapSrvInto(20 * MiB)),
       "answers context 1 of checkpoint 1 with the result, space 208, from space 10099 of the "
       "source: its SourceSpaceId is 10099, where the view sent holds no space of that ID in its "
       "source",
       DescribeBoth},
      {"a volume mapped from a free space of the source", mapInto(freeMapped, freeOfBackup),
       answer(SrvTwoMappedOnDisk2(), "AutomapVolumes 10007->208\n", MapSrvInto(20 * MiB)),
       "where the view sent holds the free space 10007 of its source there, which holds no volume",
       DescribeBoth},
      // A put onto a volume at an offset starts where the offset says, as a revision does.
      {"put onto srv at an offset", Holding(PartitionPlan{putOntoAt, putOntoAtAnswered}),
       answer(srvMoved, ontoAtLine,
              [](View& view) {
                Numbered(u"srv", 206)(view);
                PutSrvOntoSrv(view);
              }),
       "", DescribeBoth},
      {"put onto srv at an offset, answered at srv's start",
       Holding(PartitionPlan{putOntoAt, putOntoAtAnswered}),
       answer(Machine(), ontoAtLine, PutSrvOntoSrv),
       "with SubDisks.0.Start 1048576, where the change implies 11534336", DescribeBoth},
      // A put from a space that the view sent never held, or into room that cannot hold what the
      // source uses, is refused.
      {"put from a space that the view sent never held",
       Holding(PartitionPlan{putIntoGone, putIntoGoneAnswered}),
       answer(SrvTwoOnDisk2(), "Apply code=0 target=107 source=10099 result=207\n", PutSrvIntoFree),
       "answers the context with the result, space 207, from space 10099 of the source: its "
       "SourceSpaceId is 10099, where the view sent holds no space of that ID in its source",
       DescribeBoth},
      {"put into a free space smaller than what the source uses", into,
       answer(srvTwoInLittleRoom, intoLine,
              [](View& view) {
                PutSrvIntoFree(view);
                Space& made = SpaceOf(view, u"srv-2");
                made.FreeSpace = 0;
                made.SpaceVolume->VolumeFileSystem->Size = made.Size;
              }),
       "holds the volume 'srv-2' (space 207) with Size 8388608, where the change implies no less "
       "than 10485760, the bytes that its source uses, which the room there (8388608 bytes) cannot "
       "hold: the change should have failed",
       [&](View& view) {
         view.Target = Build(littleRoom, 100);
         DescribeBoth(view);
       }},
      // Nor can a size asked, or the volume put onto, that is smaller than what the source uses;
      // one of exactly those bytes can.
      {"put onto srv, of the 10 MiB that its source uses",
       Holding(PartitionPlan{putOntoOfTen, putOntoOfTenAnswered}),
       answer(srvOfTen, "Apply code=0 target=106 source=10006 size=10485760 result=206\n",
              Then(PutSrvOntoSrv, u"srv", ofSize(10 * MiB))),
       "", DescribeBoth},
      {"put onto srv, asked a size below what its source uses",
       Holding(PartitionPlan{putOntoOfEight, putOntoOfEightAnswered}),
       answer(littleSrv, "Apply code=0 target=106 source=10006 size=8388608 result=206\n",
              Then(PutSrvOntoSrv, u"srv", ofSize(8 * MiB))),
       "holds the volume 'srv' (space 206) " + belowUsed +
           "the size asked (8388608 bytes) cannot hold: the change should have failed",
       DescribeBoth},
      {"put into the free space, asked a size below what its source uses",
       Holding(PartitionPlan{putIntoOfEight, putIntoOfEightAnswered}),
       answer(littleSrvTwo, "Apply code=0 target=107 source=10006 size=8388608 result=207\n",
              Then(PutSrvIntoFree, u"srv-2", ofSize(8 * MiB))),
       "holds the volume 'srv-2' (space 207) " + belowUsed +
           "the size asked (8388608 bytes) cannot hold: the change should have failed",
       DescribeBoth},
      {"put onto a srv smaller than what its source uses", onto,
       answer(littleSrv, ontoLine, Then(PutSrvOntoSrv, u"srv", ofSize(8 * MiB))),
       "holds the volume 'srv' (space 206) " + belowUsed +
           "the volume that it is put onto (8388608 bytes) cannot hold: the change should have "
           "failed",
       littleSrvSent},
      {"the backup's srv mapped onto a srv smaller than what it uses", mapOnto,
       answer(littleSrv, "AutomapVolumes 10006->206\n",
              Then(PutSrvOntoSrv, u"srv", ofSize(8 * MiB))),
       "holds the volume 'srv' (space 206) " + belowUsed +
           "the volume that it is put onto (8388608 bytes) cannot hold: the change should have "
           "failed",
       littleSrvSent},
      // A put into a free space is the source as it is, in a new space.
      {"put into the free space", into, answer(SrvTwoOnDisk2(), intoLine, PutSrvIntoFree), "",
       DescribeBoth},
      {"put into the free space, blocks of 3000 bytes", into,
       answer(SrvTwoOnDisk2(), intoLine,
              Then(PutSrvIntoFree, u"srv-2",
                   [](Space& made) {
                     FileSystem& system = *made.SpaceVolume->VolumeFileSystem;
                     system.BlockSize = 3000;
                     system.BlockCount = system.Size / 3000;
                     system.FreeBlockCount = 0;
                   })),
       "SpaceVolume.VolumeFileSystem.BlockSize 3000", DescribeBoth},
      {"put into the free space, on srv's device", into,
       answer(SrvTwoOnDisk2(), intoLine,
              Then(PutSrvIntoFree, u"srv-2",
                   [](Space& made) { made.SpaceVolume->DevicePath = u"/dev/sdb1"; })),
       "SpaceVolume.DevicePath '/dev/sdb1'", DescribeBoth},
      // A revision at an offset starts where the offset says.
      {"srv moved by the offset", Holding(PartitionPlan{moveSrv, movedSrv}),
       answer(srvMoved, moveLine, Numbered(u"srv", 206)), ""},
      {"srv moved past the offset", Holding(PartitionPlan{moveSrv, movedSrv}),
       answer(srvMovedFurther, moveLine, Numbered(u"srv", 206)),
       "with SubDisks.0.Start 22020096, where the change implies 11534336"},
      // A file system keeps what it holds: shrunk below that, the change should have failed.
      {"srv shrunk below the bytes that it uses", Holding(PartitionPlan{shrinkSrv, shrunkSrv}),
       answer(srvShrunk, shrinkLine, Numbered(u"srv", 206)),
       "answers the volume 'srv' (space 106) revised to the Size asked, 31457280, below the "
       "41943040 bytes that its file system uses: the change should have failed",
       [](View& view) { Format(SpaceOf(view, u"srv"), u"srv", 0); }},

      {"the zone grown into the free space in front, as the offset says",
       Holding(PartitionPlan{growZone, grownZone}),
       answer(ZoneGrown(21), growLine, ZoneKeepsItsData), "", zoneSent},
      {"the zone grown to the start of the free space, past the offset",
       Holding(PartitionPlan{growZone, grownZone}),
       answer(ZoneGrown(1), growLine,
              [](View& view) {
                Numbered(u"zone", 210)(view);
                ZoneKeepsItsData(view);
              }),
       "with SubDisks.0.Start 1048576, where the change implies 22020096", zoneSent},
      // A block size is a power of two, whatever the count of blocks says.
      {"create, blocks of 8 KiB", Holding(PartitionPlan{Create, Created}),
       answer(NewOnDisk2(), "Apply code=1 target=107 size=20971520 fs=FS_FAT32 result=207\n",
              NewInBlocksOf(8192)),
       ""},
      {"create, blocks of 3000 bytes", Holding(PartitionPlan{Create, Created}),
       answer(NewOnDisk2(), "Apply code=1 target=107 size=20971520 fs=FS_FAT32 result=207\n",
              NewInBlocksOf(3000)),
       "SpaceVolume.VolumeFileSystem.BlockSize 3000"},
      // No smaller than a sector of its disk, and no larger than the volume.
      {"create, blocks of a sector", Holding(PartitionPlan{Create, Created}),
       answer(NewOnDisk2(), "Apply code=1 target=107 size=20971520 fs=FS_FAT32 result=207\n",
              NewInBlocksOf(512)),
       ""},
      {"create, blocks of 256 bytes on a disk of 512-byte sectors",
       Holding(PartitionPlan{Create, Created}),
       answer(NewOnDisk2(), "Apply code=1 target=107 size=20971520 fs=FS_FAT32 result=207\n",
              NewInBlocksOf(256)),
       "with SpaceVolume.VolumeFileSystem.BlockSize 256, where the change implies a power of two, "
       "no less than 512, the sector size of its disk, and no more than its Size of 20971520"},
      {"create, one block larger than the volume", Holding(PartitionPlan{Create, Created}),
       answer(NewOnDisk2(), "Apply code=1 target=107 size=20971520 fs=FS_FAT32 result=207\n",
              NewInBlocksOf(32 * MiB)),
       "SpaceVolume.VolumeFileSystem.BlockSize 33554432, where the change implies a power of two"},
      // A file system laid anew counts its free bytes in its free blocks.
      {"create, a block less free than its free bytes", Holding(PartitionPlan{Create, Created}),
       answer(NewOnDisk2(), "Apply code=1 target=107 size=20971520 fs=FS_FAT32 result=207\n",
              Then(NewIsFat, u"new",
                   [](Space& made) { --made.SpaceVolume->VolumeFileSystem->FreeBlockCount; })),
       "holds the volume 'new' (space 207) with FreeSpace 20971520, where the change implies "
       "20967424"},
      {"create, a block more in use in both counts", Holding(PartitionPlan{Create, Created}),
       answer(NewOnDisk2(), "Apply code=1 target=107 size=20971520 fs=FS_FAT32 result=207\n",
              Then(NewIsFat, u"new",
                   [](Space& made) {
                     --made.SpaceVolume->VolumeFileSystem->FreeBlockCount;
                     made.FreeSpace -= 4096;
                   })),
       ""},
      // Where the service chooses a start or a size, it lies on the sectors of the disk, as every
      // piece of every view does: the description tells the first fault of the answer, here the
      // byte that the piece moved onto or the list of its disk that it left.
      {"create, its start chosen a byte off a sector", Holding(PartitionPlan{Create, Created}),
       answer(NewOnDisk2(), "Apply code=1 target=107 size=20971520 fs=FS_FAT32 result=207\n",
              Then(NewIsFat, u"new", [](Space& made) { ++made.SubDisks[0]->Start; })),
       "the SubDisks.0.Start of the first is 42991617 and the SubDisks.0.Start of the second "
       "63963136, where the change implies each inside its disk and over no other space; its "
       "SubDisks.0.Start is 42991617 where its disk lists 42991616"},
      {"create of no size, its size chosen a byte off a sector",
       Holding(PartitionPlan{CreateOfNoSize, CreatedOfNoSize}),
       answer(NewOnDisk2(), "Apply code=1 target=107 fs=FS_FAT32 result=207\n",
              Then(NewIsFat, u"new", [](Space& made) { --made.SubDisks[0]->Size; })),
       "holds disk 2 (ID 2) without the piece of the volume 'new' (space 207) at byte 42991616 "
       "(20971519 bytes) in its SubDisks: its SubDisks.1.Size is 20971520 where the space's "
       "SubDisks.0.Size is 20971519"},
      {"copy, boot-3 laid a byte off a sector", copy,
       copyWith([](Space& copied) { ++copied.SubDisks[0]->Start; }),
       "the SubDisks.0.Start of the first is 1048577 and the SubDisks.0.Start of the second "
       "22020096",
       machineDescribed},
      {"delete, the free room split on a sector", Holding(SpaceDeletion{.Space = 106}),
       SrvSplitOnDisk2(0), ""},
      {"delete, the free room split a byte off a sector", Holding(SpaceDeletion{.Space = 106}),
       SrvSplitOnDisk2(1),
       "lays the free space 207 (at byte 52428801 of the disk of ID 2) off the sectors of disk 2 "
       "(ID "
       "2): its SubDisks.0.Start is 52428801, where the disk's sectors are of 512 bytes: a disk "
       "lays pieces on whole sectors, so its SubDisks.0.Start is a byte on a sector boundary of "
       "its "
       "disk, a multiple of 512, such as 52428800"},
      // A copy's names are its own.
      {"copy, its own names", copy,
       copyWith([](Space& copied) { copied.SpaceVolume->DevicePath = u"/dev/sdc1"; }), "",
       machineDescribed},
      {"copy, under srv's strid", copy,
       copyWith([](Space& copied) { copied.SpaceVolume->Strid = u"srv"; }),
       "SpaceVolume.Strid 'srv'", machineDescribed},
      {"copy, on srv's device", copy,
       copyWith([](Space& copied) { copied.SpaceVolume->DevicePath = u"/dev/sdb1"; }),
       "SpaceVolume.DevicePath '/dev/sdb1'", machineDescribed},
      {"copy, of srv's GUID", copy,
       copyWith([](Space& copied) { copied.SpaceVolume->VolumeGuid = SrvGuid; }),
       "SpaceVolume.VolumeGuid", machineDescribed},
      {"copy, mounted as srv", copy, copyWith([](Space& copied) { copied.MountStrid = u"m-srv"; }),
       "MountStrid 'm-srv'", machineDescribed},
      // The group's copy of a disk is the disk as it is now.
      {"resize, the group's copy of disk 2 listing its old pieces",
       Holding(PartitionPlan{ResizeSrv, ResizedSrv}),
       answer(SrvResized(), "Apply code=2 target=106 size=52428800 result=206\n",
              [](View& view) {
                SrvHasRoom(view);
                view.Target->Groups[1]->Disks[0] = CopyOf(*Build(Machine(), 200)->Disks[1]);
              }),
       "with Disks.0.SubDisks.0.Size 41943040, where the change implies 52428800"},
      // The order of a disk's pieces is the service's, in its own list and in each group's copy.
      {"resize, the group's copy of disk 2 listing its pieces in another order than the disk",
       Holding(PartitionPlan{ResizeSrv, ResizedSrv}),
       answer(SrvResized(), "Apply code=2 target=106 size=52428800 result=206\n",
              [](View& view) {
                SrvHasRoom(view);
                auto& pieces = view.Target->Groups[1]->Disks[0]->SubDisks;
                std::ranges::reverse(pieces);
              }),
       ""},
      {"resize, disk 2 listing its pieces in another order than its group's copy",
       Holding(PartitionPlan{ResizeSrv, ResizedSrv}),
       answer(SrvResized(), "Apply code=2 target=106 size=52428800 result=206\n",
              [](View& view) {
                SrvHasRoom(view);
                std::ranges::reverse(view.Target->Disks[1]->SubDisks);
              }),
       ""},
      {"resize, the group's copy of disk 2 listing srv's old piece in the place of its new one",
       Holding(PartitionPlan{ResizeSrv, ResizedSrv}),
       answer(SrvResized(), "Apply code=2 target=106 size=52428800 result=206\n",
              [](View& view) {
                SrvHasRoom(view);
                auto& pieces = view.Target->Groups[1]->Disks[0]->SubDisks;
                std::ranges::reverse(pieces);
                pieces.back()->Size = 40 * MiB;
              }),
       "with Disks.0.SubDisks.0.Size 51380224, where the change implies 52428800"},
      // The copies start on the target in the order of their sources on the source disk.
      {"copy, the copies laid in another order", copy,
       answer(
           [] {
             std::vector<DiskShape> disks = Machine();
             DiskOf(disks, 3).Spaces = {{u"sys-3", 1, 40}, {u"boot-3", 41, 20}, {u"", 61, 39}};
             return disks;
           }(),
           "CopyDisk 1 3\n", machineDescribed),
       "holds the volume 'sys-3' (space 209) with Size 41943040, where the change implies 20971520",
       machineDescribed},
      // A plan sent whose last line no line feed ends would have the change's line joined to it.
      {"copy onto a plan without its last line feed", copy,
       answer(Copied(), "", [](View& view) { view.Script = "SetSource arl:/bCopyDisk 1 3\n"; }),
       "whose last line 'SetSource arl:/b' no line feed ends",
       [](View& view) { view.Script = "SetSource arl:/b"; }},
  };
  ExpectEach(cases, before);
}

/// Disks 1, 2 and 3 signed 17, 34 and 51, and then disk 3 signed `target` (on its group's copy
/// `onGroup`, where that is not 0).
std::function<void(View&)> Signed(std::uint32_t target, std::uint32_t onGroup = 0) {
  return [=](View& view) {
    for (const auto& disk : view.Target->Disks)
      disk->NTSignature = 17 * disk->ID;
    view.Target->Disks[2]->NTSignature = target;
    CopyDisksToGroups(*view.Target);
    if (onGroup != 0)
      view.Target->Groups[2]->Disks[0]->NTSignature = onGroup;
  };
}

TEST(NewViewHold, SignsTheTargetOfACopyAsTheModeSentAsks) {
  using enum NtSignatureMode;
  const std::string before = "SetSource arl:/b\n";
  const auto answer = AnswerAfter(before);
  constexpr std::string_view NewBound =
      "a new signature: 0, or a number other than the source disk's (17) and the target disk's "
      "own (51), which no other disk carries";
  constexpr std::string_view KeptBound =
      "the source disk's signature (17), the target disk's own (51), or a new one: 0, or a number "
      "that no other disk carries";
  struct Signing {
    NtSignatureMode Mode;
    std::uint32_t Answered;
    /// Empty where it is taken.
    std::string Refusal;
  };
  const auto implies = [](std::string_view bound) {
    return "where the change implies " + std::string(bound);
  };
  const Signing signings[] = {
      // Computed: the source's, or the target's own, as the view sent holds them.
      {NT_SIGNATURE_COPY, 17, ""},
      {NT_SIGNATURE_COPY, 51,
       "holds disk 3 (ID 3) with NTSignature 51, where the change implies 17"},
      {NT_SIGNATURE_COPY, 0, "holds disk 3 (ID 3) with NTSignature 0, where the change implies 17"},
      {NT_SIGNATURE_LITE, 51, ""},
      {NT_SIGNATURE_LITE, 17,
       "holds disk 3 (ID 3) with NTSignature 17, where the view sent held 51"},
      {NT_SIGNATURE_LITE, 99,
       "holds disk 3 (ID 3) with NTSignature 99, where the view sent held 51"},
      // A new one: none, or a number that neither disk of the copy nor any other disk carries.
      {NT_SIGNATURE_NEW, 99, ""},
      {NT_SIGNATURE_NEW, 0, ""},
      {NT_SIGNATURE_NEW, 17, "holds disk 3 (ID 3) with NTSignature 17, " + implies(NewBound)},
      {NT_SIGNATURE_NEW, 51, "holds disk 3 (ID 3) with NTSignature 51, " + implies(NewBound)},
      {NT_SIGNATURE_NEW, 34,
       "holds disk 3 (ID 3) with NTSignature 34, " + implies(NewBound) +
           ": disk 2 (ID 2) carries it too"},
      // Whichever fits: one of those three.
      {NT_SIGNATURE_AUTO, 17, ""},
      {NT_SIGNATURE_AUTO, 51, ""},
      {NT_SIGNATURE_AUTO, 99, ""},
      {NT_SIGNATURE_AUTO, 0, ""},
      {NT_SIGNATURE_AUTO, 34,
       "holds disk 3 (ID 3) with NTSignature 34, " + implies(KeptBound) +
           ": disk 2 (ID 2) carries it too"},
  };
  std::vector<std::string> names;
  std::vector<Case> cases;
  names.reserve(std::size(signings) * 2 + 2);
  for (const bool mbr : {false, true}) {
    for (const Signing& each : signings) {
      names.push_back((mbr ? "the MBR, mode " : "the disk, mode ") +
                      std::to_string(static_cast<int>(each.Mode)) + ", signed " +
                      std::to_string(each.Answered));
      cases.push_back(
          {names.back().c_str(),
           Holding(DiskCopy{.Source = 1, .Target = 3, .MbrOnly = mbr, .Signature = each.Mode}),
           answer(mbr ? Machine() : Copied(), mbr ? "CopyDisk 1 3 mbr\n" : "CopyDisk 1 3\n",
                  Signed(each.Answered)),
           each.Refusal, Signed(51)});
    }
    // A new signature on the disk, and another on its group's copy.
    names.push_back(mbr ? "the MBR, its group's copy signed apart"
                        : "the disk, its group's copy "
                          "signed apart");
    cases.push_back(
        {names.back().c_str(),
         Holding(DiskCopy{.Source = 1, .Target = 3, .MbrOnly = mbr, .Signature = NT_SIGNATURE_NEW}),
         answer(mbr ? Machine() : Copied(), mbr ? "CopyDisk 1 3 mbr\n" : "CopyDisk 1 3\n",
                Signed(99, 98)),
         "with Disks.0.NTSignature 98, where the change implies 99", Signed(51)});
  }
  ExpectEach(cases, before);
}

// The copy that a command holds is the one that its options sent.
TEST(NewViewHold, HoldsACopyAsItsOptionsSentIt) {
  const DiskCopy copy = DiskCopy::Sent(
      1, 3, {.NTSignatureMode = NtSignatureMode::NT_SIGNATURE_LITE, .DisableVolumesResize = false});
  EXPECT_EQ(copy.Signature, NtSignatureMode::NT_SIGNATURE_LITE);
  EXPECT_TRUE(copy.MayResize);
  EXPECT_FALSE(copy.MbrOnly);
  const DiskCopy mbr = DiskCopy::Sent(2, 4, {.MBROnly = true});
  EXPECT_EQ(mbr.Signature, NtSignatureMode::NT_SIGNATURE_NEW);
  EXPECT_TRUE(mbr.MbrOnly);
  EXPECT_FALSE(mbr.MayResize);
  EXPECT_EQ(mbr.Source, 2u);
  EXPECT_EQ(mbr.Target, 4u);
}

}  // namespace
}  // namespace DiskManagement
