#include "command_shared/sal/hsz_options.h"

#include <string>

#include "base/common/text_conversion.h"
#include "framework/utils/error_codes.h"
#include "tests/support/command_line/given_options.h"
#include "tests/support/errors.h"

namespace CommandLine {
namespace {

using namespace DiskManagement;
using testing::ElementsAreArray;

constexpr std::uint64_t MiB = 1ULL << 20;

/// A space of 10 MiB, the `place`-th of its disk from 1 MiB on: a volume where it has a number,
/// whose file system has the label.
std::shared_ptr<Space> MakeSpace(std::uint32_t id, std::uint32_t diskId, std::uint32_t groupId,
                                 std::uint64_t place, std::optional<std::uint32_t> number,
                                 std::u16string label = {}) {
  auto space = std::make_shared<Space>(
      Space{.ID = id,
            .Size = 10 * MiB,
            .SubDisks = {std::make_shared<SubDisk>(
                SubDisk{.DiskID = diskId, .Start = (1 + 10 * place) * MiB, .Size = 10 * MiB})},
            .GroupID = groupId,
            .PsType = u"PS_MBR",
            .FreeSpace = 10 * MiB});
  if (number) {
    auto fileSystem = std::make_shared<FileSystem>(FileSystem{.Label = std::move(label),
                                                              .Size = 10 * MiB,
                                                              .BlockSize = 4096,
                                                              .BlockCount = 2560,
                                                              .FreeBlockCount = 2560,
                                                              .FSType = u"FS_FAT32"});
    space->SpaceVolume =
        std::make_shared<Volume>(Volume{.VolumeFileSystem = fileSystem,
                                        .Number = *number,
                                        .Strid = u"vol-" + Common::Widen(std::to_string(id)),
                                        .SectorSize = 512});
  }
  return space;
}

/// The disk as its group lists it too, with the pieces of its spaces.
std::shared_ptr<Disk> MakeDisk(std::uint32_t id, std::uint64_t number, std::uint32_t groupId,
                               const std::vector<std::shared_ptr<Space>>& spaces) {
  auto disk = std::make_shared<Disk>(Disk{.ID = id,
                                          .Size = 100 * MiB,
                                          .SectorSize = 512,
                                          .GroupID = groupId,
                                          .BaseSchema = u"PS_MBR",
                                          .NtNumber = number,
                                          .Strid = u"disk-" + Common::Widen(std::to_string(id))});
  for (const auto& space : spaces)
    disk->SubDisks.push_back(std::make_shared<SubDisk>(*space->SubDisks.front()));
  return disk;
}

std::shared_ptr<DiskGroup> MakeGroup(std::uint32_t id, std::vector<std::shared_ptr<Space>> spaces,
                                     const std::shared_ptr<Disk>& disk) {
  return std::make_shared<DiskGroup>(DiskGroup{.ID = id,
                                               .Spaces = std::move(spaces),
                                               .Disks = {std::make_shared<Disk>(*disk)},
                                               .Scheme = u"PS_MBR"});
}

// Disk 1 (ID 11): volume 1, free space, volume 2. Disk 2 (ID 12): volumes 1 and 5, free space,
// and the zone, volume 6.
std::shared_ptr<View> MakeView(bool withZone = true) {
  const std::vector<std::shared_ptr<Space>> first{MakeSpace(101, 11, 100, 0, 1),
                                                  MakeSpace(102, 11, 100, 1, std::nullopt),
                                                  MakeSpace(103, 11, 100, 2, 2)};
  std::vector<std::shared_ptr<Space>> second{MakeSpace(201, 12, 200, 0, 1),
                                             MakeSpace(202, 12, 200, 1, 5),
                                             MakeSpace(203, 12, 200, 2, std::nullopt)};
  if (withZone)
    second.push_back(MakeSpace(204, 12, 200, 3, 6, u"HALVANE SZ"));
  const auto one = MakeDisk(11, 1, 100, first);
  const auto two = MakeDisk(12, 2, 200, second);
  auto computer = std::make_shared<Computer>(Computer{
      .Groups = {MakeGroup(100, first, one), MakeGroup(200, second, two)}, .Disks = {one, two}});
  return std::make_shared<View>(View{.Target = computer});
}

DiskModel MakeLayout(bool withZone = true) {
  return DiskModel(MakeView(withZone));
}

class HszTarget : public testing::Test {
protected:
  std::vector<std::uint32_t> Resolve(std::string_view line, bool unallocated = true) {
    Testing::GivenOptions given(line);
    const HszOptions options(given);
    return options.ResolveTarget(Layout, unallocated);
  }

  DiskModel Layout = MakeLayout();
};

TEST_F(HszTarget, NamesTheVolumesOfTheDisk) {
  struct Case {
    std::string_view Line;
    std::vector<std::uint32_t> Ids;
  };
  const Case cases[] = {
      {"--disk=1 --volume=2", {103}},
      {"--disk=2 --volume=2-5,1", {202, 201}},
      {"--disk=2 --volume=2 --oss_numbers=false", {202}},
      // "all" takes every volume of the layout by its place, whatever the numbers are, but for
      // the zone itself.
      {"--disk=2 --volume=all", {201, 202}},
      {"--disk=2 --volume=all --oss_numbers=true", {201, 202}},
      {"--disk=1 --volume=all", {101, 103}},
      // Without "--disk", the disk of the zone.
      {"--volume=5", {202}},
      {"--disk=1", {102}},
      {"--disk=2", {203}},
  };
  for (const Case& c : cases)
    EXPECT_THAT(Resolve(c.Line), ElementsAreArray(c.Ids)) << c.Line;
  EXPECT_THAT(Resolve("--disk=1", false), testing::IsEmpty());
}

TEST_F(HszTarget, RefusesWhatNamesNoVolumeOfTheDisk) {
  struct Case {
    std::string_view Line;
    Common::ErrorCode Code;
    std::u16string_view Text;
  };
  const Case cases[] = {
      // The pair's disk is not the operation's.
      {"--disk=2 --volume=1-2", 0x1510017,
       u"Volume 1-2 names a volume of disk 1: Halvane Secure Zone takes room from, and gives it "
       u"to, the volumes of disk 2 alone."},
      {"--volume=2,1-1", 0x1510017,
       u"Volume 1-1 names a volume of disk 1: Halvane Secure Zone takes room from, and gives it "
       u"to, the volumes of disk 2 alone."},
      {"--disk=2 --volume=4 --oss_numbers=false", 0x1510017, u"Invalid volume number: 4."},
      // No volume of the disk carries the number.
      {"--disk=1 --volume=2,7", 0x1510017, u"Invalid volume number: 7."},
      {"--disk=2 --volume=1,2-3", 0x1510017, u"Invalid volume number: 2-3."},
      // These commands take numbers only.
      {"--disk=2 --volume=1,C", 0x151201E, u"Value 'C' is invalid for parameter 'volume'."},
      {"--disk=2 --volume=Data", 0x151201E, u"Value 'Data' is invalid for parameter 'volume'."},
      // "all" is every volume: beside it, another would be dropped or named twice.
      {"--disk=2 --volume=7,all,9", 0x151201E,
       u"Value 'all' of parameter 'volume' takes no other value."},
      {"--disk=2 --volume=all,All", 0x151201E,
       u"Value 'all' of parameter 'volume' takes no other value."},
      {"--disk=3", 0x1510021, u"Failed to find disk ID by the disk's number."},
  };
  for (const Case& c : cases) {
    const Common::Error failure = Testing::ErrorOf([&] { Resolve(c.Line); });
    EXPECT_EQ(failure.GetCode(), c.Code) << c.Line << ": " << failure;
    EXPECT_EQ(failure.GetText(), c.Text) << c.Line;
  }

  // A zone of no pieces lies on no disk, and is none that a zone can be.
  const auto pieceless = MakeView();
  pieceless->Target->Groups[1]->Spaces[3]->SubDisks.clear();
  pieceless->Target->Groups[1]->Spaces[3]->Size = 0;
  pieceless->Target->Groups[1]->Spaces[3]->FreeSpace = 0;
  *pieceless->Target->Groups[1]->Spaces[3]->SpaceVolume->VolumeFileSystem =
      FileSystem{.Label = u"HALVANE SZ", .BlockSize = 4096, .FSType = u"FS_FAT32"};
  pieceless->Target->Disks[1]->SubDisks.pop_back();
  pieceless->Target->Groups[1]->Disks[0]->SubDisks.pop_back();
  Layout = DiskModel(pieceless);
  const Common::Error pieces = Testing::ErrorOf([&] { Resolve(""); });
  EXPECT_EQ(pieces.GetCode(), 0x952721u);
  EXPECT_THAT(Common::Utf16ToUtf8(pieces.GetText()),
              testing::HasSubstr("to the volume 'vol-204' (space 204), which lies in 0 pieces"));
  Layout = MakeLayout(false);
  const Common::Error noZone = Testing::ErrorOf([&] { Resolve("--volume=1"); });
  EXPECT_EQ(noZone.GetCode(), 0x1512019u);
  EXPECT_EQ(noZone.GetText(), u"Halvane Secure Zone cannot be found.");
}

TEST(HszOptions, TurnsOnOnlyWhatWasTurnedOn) {
  Testing::GivenOptions given("--later --reboot=off --silent_mode=on");
  const HszOptions options(given);
  OperationSettings settings{.Reboot = true};
  options.FillOperationSettings(settings);
  EXPECT_TRUE(settings.SilentMode);
  EXPECT_TRUE(settings.Reboot);
  EXPECT_TRUE(settings.RebootLater);
  EXPECT_TRUE(options.IsOptionGivenAndEnabled());
  EXPECT_TRUE(options.IsVolumeOptionMissing());
  EXPECT_EQ(options.GetPassword(), u"");
  const Common::Error missing = Testing::ErrorOf([&] { options.Validate(); });
  EXPECT_EQ(missing.GetCode(), 0x1512004u);
  EXPECT_EQ(missing.GetText(), u"Parameter '--disk' is not specified.");

  Testing::GivenOptions off("--disk=1 --later=off --password=p");
  const HszOptions other(off);
  OperationSettings untouched;
  other.FillOperationSettings(untouched);
  EXPECT_FALSE(untouched.RebootLater);
  EXPECT_EQ(other.GetPassword(), u"p");
  EXPECT_NO_THROW(other.Validate());
}

}  // namespace
}  // namespace CommandLine
