/*
 * Checks how disk options become mapping calls and byte sizes. Command lines go through the common
 * and the disk option sets into a facade, which looks up disk numbers in a model of source and
 * target and reports pairs of IDs to a mapper. The mapper here only writes the calls down, so both
 * their order and their IDs are compared. The facade also keeps a sector size between calls, which
 * the last test changes midway.
 */
#include "commands/restore/disk/disk_options_facade.h"

#include <gmock/gmock.h>

#include "commands/restore/common/common_restore_option_set.h"
#include "commands/restore/disk/disk_restore_option_set.h"
#include "tests/support/command_line/given_options.h"
#include "tests/support/fake_service/disks/disk_layout.h"

namespace CommandLine::RestoreCommand {
namespace {

using DiskManagement::Computer;
using Calls = std::vector<std::string>;

/// Tells what it was asked to map.
struct RecordingMapper final : SourceTargetMapper {
  // Each call becomes a text such as "disk 3>1", source ID first.
  void MapVolume(std::uint32_t source, std::uint32_t target) override {
    Calls.push_back("volume " + std::to_string(source) + ">" + std::to_string(target));
  }
  void MapDisk(std::uint32_t source, std::uint32_t target) override {
    Calls.push_back("disk " + std::to_string(source) + ">" + std::to_string(target));
  }
  void MapMbr(std::uint32_t source, std::uint32_t target) override {
    Calls.push_back("mbr " + std::to_string(source) + ">" + std::to_string(target));
  }

  // Within the struct this member hides the alias of the same name, so the type is written out.
  std::vector<std::string> Calls;
};

/// Disks of these numbers, whose IDs are their places in the list, from 1.
std::shared_ptr<Computer> DisksNumbered(const std::vector<std::uint32_t>& numbers,
                                        std::uint32_t base) {
  Fake::DiskLayout layout;
  for (const std::uint32_t number : numbers)
    layout.AddDisk(number, 100 * Fake::MiB);
  return std::make_shared<Computer>(layout.Build(base));
}

// Members are initialized in the order of their declaration, and each is built from those above
// it, so the order must stay. A temporary Facade lives to the end of its full expression, long
// enough for one call through Options.
struct Facade {
  explicit Facade(std::string_view options)
    : Source(options),
      Common(Source),
      Disks(Source),
      Options(CreateDiskOptionsFacade(Common, Disks)) {}

  Testing::GivenOptions Source;
  const CommonRestoreOptionSet Common;
  const DiskRestoreOptionSet Disks;
  std::unique_ptr<DiskOptionsFacade> Options;
};

TEST(DiskOptionsFacade, PairsDisksByPlaceUntilTheShorterListEnds) {
  // The source's disks 2, 3 and 1 have the IDs 1, 2 and 3; the target's 1 and 2 keep theirs.
  const DiskManagement::DiskModel view(std::make_shared<DiskManagement::View>(DiskManagement::View{
      .Target = DisksNumbered({1, 2}, 200), .Source = DisksNumbered({2, 3, 1}, 100)}));
  RecordingMapper mapper;
  // Numbers are translated to IDs first: source 3, 1, 2 become 2, 3, 1 and target 2, 1 stay 2, 1.
  // The pairs are 2>2 and 3>1; source disk 2 has no partner and is dropped. With --preserve_mbr an
  // MBR call follows each disk call.
  Facade("--disk=3,1,2 --target_disk=2,1 --preserve_mbr").Options->MapDisks(view, mapper);
  EXPECT_EQ(mapper.Calls, (Calls{"disk 2>2", "mbr 2>2", "disk 3>1", "mbr 3>1"}));

  mapper.Calls.clear();
  // Only the MBR lists count here: source disk 2 has ID 1 and goes to target 1, disk 3 is left
  // over, and the --disk pair adds nothing.
  Facade("--disk=1 --target_disk=2 --mbr_disk=2,3 --target_mbr_disk=1")
      .Options->MapMbrDisks(view, mapper);
  EXPECT_EQ(mapper.Calls, Calls{"mbr 1>1"});

  mapper.Calls.clear();
  Facade("--volume=1-1").Options->MapMbrDisks(view, mapper);
  EXPECT_THAT(mapper.Calls, testing::IsEmpty());
}

// At 4096 bytes a sector, 2s is 8192 and 8s is 32768. After the change to 512 the same 8s gives
// 4096, so sizes must be converted at each fill and not kept in bytes; SetSectorSize has to come
// before the fill that relies on it.
TEST(DiskOptionsFacade, ConvertsSectorsWithTheSizeThatItWasLastTold) {
  Facade facade("--size=8s --start=2s");
  DiskManagement::Context context;
  facade.Options->SetSectorSize(4096);
  EXPECT_TRUE(facade.Options->FillVolumeContext(context));
  EXPECT_EQ(context, (DiskManagement::Context{.Offset = 8192, .Size = 32768}));

  DiskManagement::VolumesAutomapOptions automap;
  facade.Options->SetSectorSize(512);
  facade.Options->FillVolumesAutomapOptions(automap);
  EXPECT_EQ(automap, (DiskManagement::VolumesAutomapOptions{.MinimalSize = 4096}));
}

}  // namespace
}  // namespace CommandLine::RestoreCommand
