#include "command_shared/sal/hsz_options.h"

#include "framework/utils/error_codes.h"
#include "tests/support/command_line/given_options.h"
#include "tests/support/errors.h"

namespace CommandLine {
namespace {

using namespace DiskManagement;
using testing::ElementsAreArray;

std::shared_ptr<Space> MakeSpace(std::uint32_t id, std::uint32_t diskId,
                                 std::optional<std::uint32_t> number, std::u16string label = {}) {
  auto space = std::make_shared<Space>(
      Space{.ID = id, .SubDisks = {std::make_shared<SubDisk>(SubDisk{.DiskID = diskId})}});
  if (number) {
    auto fileSystem = std::make_shared<FileSystem>(FileSystem{.Label = std::move(label)});
    space->SpaceVolume =
        std::make_shared<Volume>(Volume{.VolumeFileSystem = fileSystem, .Number = *number});
  }
  return space;
}

std::shared_ptr<Disk> MakeDisk(std::uint32_t id, std::uint64_t number) {
  return std::make_shared<Disk>(Disk{.ID = id, .NtNumber = number});
}

// Disk 1 (ID 11): volume 1, free space, volume 2. Disk 2 (ID 12): volumes 1 and 5, free space,
// and the zone, volume 6.
std::shared_ptr<View> MakeLayout() {
  auto first = std::make_shared<DiskGroup>(DiskGroup{
      .ID = 100,
      .Spaces = {MakeSpace(101, 11, 1), MakeSpace(102, 11, std::nullopt), MakeSpace(103, 11, 2)},
      .Disks = {MakeDisk(11, 1)}});
  auto second = std::make_shared<DiskGroup>(
      DiskGroup{.ID = 200,
                .Spaces = {MakeSpace(201, 12, 1), MakeSpace(202, 12, 5),
                           MakeSpace(203, 12, std::nullopt), MakeSpace(204, 12, 6, u"HALVANE SZ")},
                .Disks = {MakeDisk(12, 2)}});
  auto computer = std::make_shared<Computer>(
      Computer{.Groups = {first, second}, .Disks = {MakeDisk(11, 1), MakeDisk(12, 2)}});
  return std::make_shared<View>(View{.Target = computer});
}

class HszTarget : public testing::Test {
protected:
  std::vector<std::uint32_t> Resolve(std::string_view line, bool unallocated = true) {
    Testing::GivenOptions given(line);
    const HszOptions options(given);
    return options.ResolveTarget(Layout, unallocated);
  }

  std::shared_ptr<View> Layout = MakeLayout();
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
      {"--disk=2 --volume=1-2", 0x1510017, u"Invalid volume number: 1-2."},
      {"--volume=2,1-1", 0x1510017, u"Invalid volume number: 1-1."},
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

  Layout->Target->Groups[1]->Spaces[3]->SubDisks.clear();
  EXPECT_EQ(Testing::ErrorOf([&] { Resolve(""); }).GetText(),
            u"Failed to locate the disk with Halvane Secure Zone.");
  Layout->Target->Groups[1]->Spaces.pop_back();
  const Common::Error noZone = Testing::ErrorOf([&] { Resolve("--volume=1"); });
  EXPECT_EQ(noZone.GetCode(), 0x1512019u);
  EXPECT_EQ(noZone.GetText(), u"Halvane Secure Zone cannot be found.");
  Layout->Target = nullptr;
  EXPECT_EQ(Testing::ErrorOf([&] { Resolve("--disk=1"); }).GetCode(), 0x952711u);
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
