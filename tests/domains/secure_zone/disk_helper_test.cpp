#include "domains/secure_zone/disk_helper.h"

#include <gmock/gmock.h>

#include "base/common/number_text.h"
#include "domains/secure_zone/error_codes.h"
#include "domains/secure_zone/hsz_steps.h"
#include "domains/secure_zone/hsz_support.h"
#include "tests/support/disk_model/listed_facts.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/disks/disk_layout.h"

namespace DiskManagement {
namespace {

/// A volume of one piece of `size` bytes, all of them free by its bytes, so that its file system's
/// blocks tell what it uses.
std::shared_ptr<Space> MakeSpace(std::uint32_t id, std::uint64_t size,
                                 std::shared_ptr<FileSystem> fileSystem = nullptr,
                                 std::u16string style = u"PS_MBR") {
  auto volume =
      std::make_shared<Volume>(Volume{.VolumeFileSystem = std::move(fileSystem), .Strid = u"v"});
  return std::make_shared<Space>(
      Space{.ID = id,
            .Size = size,
            .SubDisks = {std::make_shared<SubDisk>(SubDisk{.Size = size})},
            .SpaceVolume = volume,
            .PsType = std::move(style),
            .FreeSpace = size});
}

std::shared_ptr<Space> MakeFreeSpace(std::uint32_t id, std::uint64_t size) {
  return std::make_shared<Space>(
      Space{.ID = id,
            .Size = size,
            .SubDisks = {std::make_shared<SubDisk>(SubDisk{.Size = size})},
            .PsType = u"PS_MBR",
            .FreeSpace = size});
}

std::shared_ptr<FileSystem> MakeFileSystem(std::u16string label, std::u16string type = u"FS_NTFS") {
  return std::make_shared<FileSystem>(FileSystem{.Label = std::move(label),
                                                 .BlockSize = 2,
                                                 .BlockCount = 400,
                                                 .FreeBlockCount = 100,
                                                 .FSType = std::move(type)});
}

std::shared_ptr<DiskGroup> MakeGroup(std::uint32_t id, std::vector<std::shared_ptr<Space>> spaces,
                                     std::size_t disks = 1) {
  auto group = std::make_shared<DiskGroup>(
      DiskGroup{.ID = id, .Spaces = std::move(spaces), .Scheme = u"PS_MBR"});
  for (std::size_t d = 0; d < disks; ++d)
    group->Disks.push_back(std::make_shared<Disk>(Disk{.ID = static_cast<std::uint32_t>(d + 1)}));
  return group;
}

std::shared_ptr<View> MakeView(std::vector<std::shared_ptr<DiskGroup>> groups) {
  auto computer = std::make_shared<Computer>(Computer{.Groups = std::move(groups)});
  computer->Disks = {std::make_shared<Disk>(Disk{.ID = 7}), std::make_shared<Disk>(Disk{.ID = 3})};
  return std::make_shared<View>(View{.Target = computer});
}

/// The machine of the records, as a model's machine holds them.
ModelMachine MachineOf(const View& view) {
  return Testing::ListedFacts::MachineOf(*view.Target);
}

TEST(DiskHelper, FindsTheGroupOfASpaceAndTheSpaceOfAGroupByTheirPlaces) {
  const auto view = MakeView({MakeGroup(10, {MakeSpace(11, 5), MakeFreeSpace(12, 5)}),
                              MakeGroup(15, {}), MakeGroup(20, {MakeSpace(21, 5)})});
  const Helper helper(MachineOf(*view));
  const auto spaces = [&](std::size_t group) {
    return helper.GetMachine().Groups()[group].Spaces();
  };
  std::size_t group = 9;
  EXPECT_FALSE(FindGroupIndexOfSpace(helper, 20, group));
  EXPECT_FALSE(FindGroupIndexOfSpace(helper, 13, group));
  EXPECT_TRUE(FindGroupIndexOfSpace(helper, 21, group));
  EXPECT_EQ(group, 2u);
  EXPECT_TRUE(FindGroupIndexOfSpace(helper, 12, group));
  EXPECT_EQ(group, 0u);
  EXPECT_EQ(FindSpaceInGroup(helper, 0, 21), std::nullopt);
  EXPECT_EQ(FindSpaceInGroup(helper, 2, 21), spaces(2)[0]);
  EXPECT_EQ(FindSpaceInGroup(helper, 2, 20), std::nullopt);
  EXPECT_EQ(GetGroup(helper, 1)->Id(), 15u);
  EXPECT_EQ(GetGroup(helper, 3), std::nullopt);
  EXPECT_EQ(GetSpace(helper, 0, 2), std::nullopt);
  EXPECT_EQ(GetSpace(helper, 0, 1)->Id(), 12u);

  const Helper empty{ModelMachine()};
  EXPECT_FALSE(FindGroupIndexOfSpace(empty, 11, group));
  EXPECT_EQ(GetGroup(empty, 0), std::nullopt);
}

TEST(DiskHelper, SeesANewLayoutOnlyWhenReset) {
  Fake::DiskLayout laid;
  laid.AddDisk(1, 100 * Fake::MiB).Volume({.Letter = u"C", .Size = 40 * Fake::MiB});
  const DiskModel machine(
      std::make_shared<View>(View{.Target = std::make_shared<Computer>(laid.Build())}));
  const DiskModel blank(std::make_shared<View>(View{.Target = std::make_shared<Computer>()}));
  TargetHelper helper(machine);
  EXPECT_NE(GetGroup(helper, 0), std::nullopt);
  EXPECT_TRUE(SourceHelper(machine).GetMachine().Groups().empty());
  helper.ResetFromView(blank);
  EXPECT_EQ(GetGroup(helper, 0), std::nullopt);
  helper.ResetFromView(machine);
  EXPECT_NE(GetGroup(helper, 0), std::nullopt);
}

TEST(DiskHelper, TellsAVolumeByItsStridAndItsFileSystemByItsErrors) {
  const ModelMachine machine =
      MachineOf(*MakeView({MakeGroup(10, {MakeFreeSpace(11, 1000), MakeSpace(12, 1000)})}));
  EXPECT_EQ(GetVolumeStrid(machine.Spaces()[0]), u"");
  EXPECT_TRUE(IsUnallocatedSpace(machine.Spaces()[0]));
  EXPECT_EQ(GetVolumeStrid(machine.Spaces()[1]), u"v");
  EXPECT_TRUE(HasVolume(machine.Spaces()[1]));
  // The errors that the disk manager tells of a file system, which the disk backup's estimate
  // reads to copy a damaged one sector by sector.
  const auto damaged = MakeFileSystem(u"data");
  damaged->FSErrors.emplace_back();
  const ModelMachine told = MachineOf(*MakeView({MakeGroup(
      10, {MakeSpace(11, 1000, MakeFileSystem(u"data")), MakeSpace(12, 1000, damaged)})}));
  EXPECT_FALSE(told.Spaces()[0].Volume()->FileSystem->HasErrors);
  EXPECT_TRUE(told.Spaces()[1].Volume()->FileSystem->HasErrors);
}

TEST(DiskHelper, TellsCompositeSchemesByTheirExactText) {
  for (const auto* scheme :
       {u"PS_DYNAMIC", u"PS_LDM", u"PS_LVM", u"PS_APFS", u"PS_MD", u"PS_STRATIS"})
    EXPECT_TRUE(IsCompositeScheme(scheme)) << Common::Utf16ToUtf8(scheme);
  for (const auto* scheme : {u"PS_GPT", u"PS_MBR", u"PS_NONE", u"ps_lvm", u""})
    EXPECT_FALSE(IsCompositeScheme(scheme)) << Common::Utf16ToUtf8(scheme);
}

/// What the lookup of the zone makes of the machine: the zone's ID, "none", or the refusal.
std::string ZoneOf(const View& view) {
  try {
    const ModelMachine machine = MachineOf(view);
    const auto zone = GetHszSpace(machine);
    return zone ? std::to_string(zone->Id()) : "none";
  } catch (const Common::Error& refusal) {
    return Common::Utf16ToUtf8(Common::ToHexText(refusal.GetCode())) + " " +
           Common::Utf16ToUtf8(refusal.GetText());
  }
}

TEST(HszSupport, TheZoneIsAFat32VolumeLabelledExactlyInOnePieceOfABasicDisk) {
  // Group 10, of one MBR disk: C (NTFS, "data") and then the zone, 12.
  const auto machine = [] {
    auto view =
        MakeView({MakeGroup(10, {MakeSpace(11, 5, MakeFileSystem(u"data")), MakeFreeSpace(13, 5),
                                 MakeSpace(12, 5, MakeFileSystem(u"HALVANE SZ", u"FS_FAT32"))}),
                  MakeGroup(20, {MakeSpace(21, 5, MakeFileSystem(u"srv"))})});
    view->Target->Disks = {std::make_shared<Disk>(Disk{.ID = 1}),
                           std::make_shared<Disk>(Disk{.ID = 2})};
    return view;
  };
  const auto zone = [](View& view) -> Space& { return *view.Target->Groups[0]->Spaces[2]; };
  const auto label = [&](std::u16string text) {
    return [&zone, text](View& view) { zone(view).SpaceVolume->VolumeFileSystem->Label = text; };
  };
  const auto pieces = [](Space& space, std::size_t count) {
    space.SubDisks.resize(count);
    for (auto& piece : space.SubDisks)
      piece = std::make_shared<SubDisk>(SubDisk{.DiskID = 1, .Size = 1});
  };
  constexpr std::string_view refused = "0x952721 Disk Manager gives the label 'HALVANE SZ'";
  const struct {
    const char* Name;
    std::function<void(View&)> Change;
    std::string Outcome;
  } cases[] = {
      {"as made", [](View&) {}, "12"},
      {"on GPT", [](View& view) { view.Target->Groups[0]->Scheme = u"PS_GPT"; }, "12"},
      // A label of another letter case, or with a blank more, is none; nor is a volume without a
      // file system, nor one that holds none of a kind known.
      {"in small letters", label(u"halvane sz"), "none"},
      {"in mixed letters", label(u"Halvane SZ"), "none"},
      {"with a blank", label(u"HALVANE SZ "), "none"},
      {"without a file system",
       [&](View& view) { zone(view).SpaceVolume->VolumeFileSystem = nullptr; }, "none"},
      // The label on a space that no zone can be.
      {"ext4", [&](View& view) { zone(view).SpaceVolume->VolumeFileSystem->FSType = u"FS_EXT4"; },
       "holds a file system of the kind 'FS_EXT4'"},
      {"FAT16", [&](View& view) { zone(view).SpaceVolume->VolumeFileSystem->FSType = u"FS_FAT16"; },
       "holds a file system of the kind 'FS_FAT16'"},
      {"dynamic", [](View& view) { view.Target->Groups[0]->Scheme = u"PS_DYNAMIC"; },
       "lies in a group of the scheme 'PS_DYNAMIC'"},
      {"blank", [](View& view) { view.Target->Groups[0]->Scheme = u"PS_NONE"; },
       "lies in a group of the scheme 'PS_NONE'"},
      {"two disks",
       [](View& view) {
         view.Target->Groups[0]->Disks.push_back(std::make_shared<Disk>(Disk{.ID = 2}));
       },
       "lies in a group of 2 disks"},
      {"two pieces", [&](View& view) { pieces(zone(view), 2); }, "lies in 2 pieces"},
      {"no piece", [&](View& view) { pieces(zone(view), 0); }, "lies in 0 pieces"},
      {"beside a space of two pieces",
       [&](View& view) { pieces(*view.Target->Groups[0]->Spaces[0], 2); },
       "shares its disk with space 11, which lies in 2 pieces"},
  };
  for (const auto& [name, change, outcome] : cases) {
    SCOPED_TRACE(name);
    const auto view = machine();
    change(*view);
    const std::string found = ZoneOf(*view);
    if (outcome == "none" || outcome == "12") {
      EXPECT_EQ(found, outcome);
      EXPECT_EQ(IsZone(MachineOf(*view).Groups()[0].Spaces()[2]), outcome == "12");
      continue;
    }
    EXPECT_THAT(found, testing::StartsWith(refused));
    EXPECT_THAT(found, testing::HasSubstr("(space 12), which " + outcome + ": "));
    EXPECT_FALSE(IsZone(MachineOf(*view).Groups()[0].Spaces()[2]));
  }
  const auto ext4 = machine();
  zone(*ext4).SpaceVolume->VolumeFileSystem->FSType = u"FS_EXT4";
  EXPECT_EQ(ZoneOf(*ext4),
            "0x952721 Disk Manager gives the label 'HALVANE SZ', by which Secure Zone is known, to "
            "the volume 'v' (space 12), which holds a file system of the kind 'FS_EXT4': Secure "
            "Zone is a FAT32 volume in one piece of a basic disk. Nothing is planned on a view "
            "that shows such a volume as the zone.");

  std::uint32_t group = 0;
  std::uint32_t space = 0;
  EXPECT_TRUE(GetHszIds(MachineOf(*machine()), group, space));
  EXPECT_EQ(group, 10u);
  EXPECT_EQ(space, 12u);
  const auto withoutZone = MakeView({MakeGroup(10, {MakeSpace(11, 5, MakeFileSystem(u"hsz"))})});
  std::size_t g = 9;
  std::size_t s = 9;
  EXPECT_FALSE(FindHszSpace(MachineOf(*withoutZone), g, s));
  EXPECT_EQ(g, 0u);
  EXPECT_EQ(s, 0u);
  const ModelMachine empty;
  EXPECT_EQ(GetHszSpace(empty), std::nullopt);

  // A second zone, in another group or in the zone's, makes neither the zone: every lookup refuses
  // the view, naming both.
  const auto fat32 = [](std::u16string label) {
    return MakeFileSystem(std::move(label), u"FS_FAT32");
  };
  for (const bool sameGroup : {false, true}) {
    SCOPED_TRACE(sameGroup);
    auto twice = MakeView({MakeGroup(10, {MakeSpace(11, 5, fat32(u"HALVANE SZ"))}),
                           MakeGroup(20, {MakeSpace(21, 5, fat32(u"data")),
                                          MakeSpace(22, 5, fat32(u"HALVANE SZ"))})});
    twice->Target->Disks = {std::make_shared<Disk>(Disk{.ID = 1})};
    if (sameGroup) {
      twice->Target->Groups[0]->Spaces[0]->SpaceVolume->VolumeFileSystem->Label = u"data";
      twice->Target->Groups[1]->Spaces[0]->SpaceVolume->VolumeFileSystem->Label = u"HALVANE SZ";
    }
    const std::string both = sameGroup ? "the volume 'v' (space 21) and the volume 'v' (space 22)"
                                       : "the volume 'v' (space 11) and the volume 'v' (space 22)";
    EXPECT_EQ(ZoneOf(*twice),
              "0x95271f Disk Manager gives more than one volume the label 'HALVANE SZ', by which "
              "Secure Zone is known: " +
                  both + ". Nothing is planned on a view that shows two zones.");
  }
}

/// The model of a machine of the layout, and its first group.
struct LaidOut {
  explicit LaidOut(const Fake::DiskLayout& layout)
    : Model(std::make_shared<View>(View{.Target = std::make_shared<Computer>(layout.Build())})) {}

  ModelGroup First() const { return Model.Layout().Groups().front(); }

  DiskModel Model;
};

TEST(HszSupport, TheZoneNeedsOneBasicDisk) {
  using Fake::MiB;
  Fake::DiskLayout mbr;
  mbr.AddDisk(1, 100 * MiB).Volume({.Size = 40 * MiB});
  Fake::DiskLayout gpt;
  gpt.AddDisk(1, 100 * MiB, {.Scheme = u"PS_GPT"}).Volume({.Size = 40 * MiB});
  for (const auto* layout : {&mbr, &gpt}) {
    const LaidOut laid(*layout);
    EXPECT_FALSE(CheckDisks(laid.First()));
  }
  // A group of one disk and no spaces.
  const ModelMachine empty = Testing::ListedFacts::MachineOf(
      MachineFacts{.Disks = {{.Id = 1, .Number = 1, .Scheme = u"PS_MBR"}},
                   .Groups = {{.Id = 10, .Scheme = u"PS_MBR", .DiskIds = {1}}}});
  EXPECT_FALSE(CheckDisks(empty.Groups().front()));

  // Two disks; a volume of two pieces of one disk; one disk under a volume manager, whose
  // spaces each lie on one piece of it.
  Fake::DiskLayout twoDisks;
  twoDisks.AddDynamicGroup({3, 4}).Volume({}, {{3, 10 * MiB}});
  Fake::DiskLayout twoPieces;
  twoPieces.AddDynamicGroup({3}).Volume({}, {{3, 10 * MiB}, {3, 10 * MiB}});
  Fake::DiskLayout managed;
  managed.AddDynamicGroup({5}, u"PS_LVM").Volume({}, {{5, 10 * MiB}});
  for (const auto* layout : {&twoDisks, &twoPieces, &managed}) {
    const LaidOut laid(*layout);
    const Common::Error failure = CheckDisks(laid.First());
    EXPECT_EQ(failure.GetCode(), Code::NonBasicDisk);
    EXPECT_EQ(failure.GetText(), u"Cannot create Secure Zone on non-basic disks.");
    // The one disk under a volume manager fails by its style alone.
    EXPECT_EQ(!CheckForDiskCount(laid.First()), layout == &managed);
  }
}

/// The model of a machine without disks, of which no space is the zone.
DiskModel NoDisks() {
  return DiskModel(std::make_shared<View>(View{.Target = std::make_shared<Computer>()}));
}

/// The minimum of the space alone on a machine, which has no zone.
std::uint64_t MinimumOf(std::shared_ptr<Space> space, bool withReserve) {
  const ModelMachine alone = MachineOf(*MakeView({MakeGroup(10, {std::move(space)})}));
  return GetMinimumVolumeSize(NoDisks(), alone.Spaces().front(), withReserve);
}

TEST(VolumeShrink, KeepsAQuarterOfTheVolumeAsFarAsItsFreeSpaceGoes) {
  const auto fileSystem = std::make_shared<FileSystem>(
      FileSystem{.BlockSize = 1, .BlockCount = 1000, .FreeBlockCount = 600, .FSType = u"FS_EXT4"});
  EXPECT_EQ(MinimumOf(MakeSpace(1, 1000, fileSystem), false), 400u);
  EXPECT_EQ(MinimumOf(MakeSpace(1, 1000, fileSystem), true), 650u);
  fileSystem->FreeBlockCount = 100;
  EXPECT_EQ(MinimumOf(MakeSpace(1, 1000, fileSystem), true), 1000u);
  // A quarter of 3 bytes is none.
  fileSystem->BlockCount = 3;
  fileSystem->FreeBlockCount = 2;
  EXPECT_EQ(MinimumOf(MakeSpace(1, 3, fileSystem), true), 1u);
  // The zone needs nothing.
  using Fake::MiB;
  Fake::DiskLayout zoned;
  zoned.AddDisk(1, 100 * MiB)
      .Volume({.Size = 40 * MiB})
      .Volume({.FileSystem = u"FS_FAT32", .Label = u"HALVANE SZ", .Size = 40 * MiB});
  const LaidOut laid(zoned);
  EXPECT_EQ(GetMinimumVolumeSize(laid.Model, laid.First().Spaces()[1], true), 0u);
  EXPECT_EQ(GetMinimumVolumeSize(laid.Model, laid.First().Spaces()[0], false), 40 * MiB);
}

TEST(VolumeShrink, KeepsWhatTheBytesOrTheBlocksSayIsUsedAndAllOfAVolumeThatTellsNothing) {
  const auto fileSystem = std::make_shared<FileSystem>(
      FileSystem{.BlockSize = 1, .BlockCount = 1000, .FreeBlockCount = 1000, .FSType = u"FS_EXT4"});
  struct Case {
    const char* Name;
    std::shared_ptr<Space> Volume;
    std::uint64_t Minimum;
  };
  const auto fullByBytes = MakeSpace(1, 1000, fileSystem);
  fullByBytes->FreeSpace = 0;
  const auto halfByBytes = MakeSpace(1, 1000, fileSystem);
  halfByBytes->FreeSpace = 500;
  // (A Size other than its pieces is no space that a model holds.)
  const Case cases[] = {
      {"empty by both", MakeSpace(1, 1000, fileSystem), 0},
      {"full by its bytes, empty by its blocks", fullByBytes, 1000},
      {"half by its bytes", halfByBytes, 500},
      {"no file system", MakeSpace(1, 1000), 1000},
      {"a file system of no kind", MakeSpace(1, 1000, MakeFileSystem(u"data", u"FS_NONE")), 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MinimumOf(c.Volume, false), c.Minimum);
  }
}

}  // namespace
}  // namespace DiskManagement
