#include "machine_lookups/size_calculator.h"

#include <gtest/gtest.h>

#include "machine_lookups/disk_error_codes.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/disks/disk_layout.h"

namespace CommandLine {
namespace {

using Fake::DiskLayout;
using Fake::MiB;
using Utils::Size;
using Utils::SizeMeasureUnit;

/// Disk 1 (group 101): volumes 102 and 104 with 100 and 200 MiB free, 10 MiB of free space between
/// them, 13 MiB at the end. Disk 2 (group 106) with 4096-byte sectors: 149 MiB of free space in
/// two pieces.
std::shared_ptr<DiskManagement::View> MakeView() {
  DiskLayout layout;
  layout.AddDisk(1, 1024 * MiB)
      .Volume({.Size = 400 * MiB, .Free = 100 * MiB})
      .Free(10 * MiB)
      .Volume({.Size = 600 * MiB, .Free = 200 * MiB});
  layout.AddDisk(2, 200 * MiB, {.SectorSize = 4096}).Free(99 * MiB).Volume({.Size = 50 * MiB});
  return std::make_shared<DiskManagement::View>(
      DiskManagement::View{.Target = std::make_shared<DiskManagement::Computer>(layout.Build())});
}

/// The model of a view, as the calculators read it.
DiskManagement::DiskModel Model(std::shared_ptr<DiskManagement::View> view) {
  return DiskManagement::DiskModel(std::move(view));
}

TEST(SizeCalculator, TakesAGivenSizeInBytesOrInTheSectorsOfItsDisk) {
  EXPECT_EQ(CreateFixedSpecifiedSizeCalculator({2, SizeMeasureUnit::Gigabytes})->Calculate(),
            2147483648u);
  EXPECT_EQ(CreateFixedSpecifiedSizeCalculator({100, SizeMeasureUnit::Sectors})->Calculate(), 0u);

  const Size sectors{100, SizeMeasureUnit::Sectors};
  EXPECT_EQ(CreateSectorSpecifiedSizeCalculator(Model(MakeView()), 2, sectors)->Calculate(),
            409600u);
  EXPECT_ERROR(Code::DiskNotFound,
               CreateSectorSpecifiedSizeCalculator(Model(MakeView()), 3, sectors)->Calculate());

  // The disks of a dynamic group count in the one sector of the dynamic spaces, the largest,
  // whichever the group lists first.
  DiskLayout mixed;
  mixed.AddDynamicGroup({3, 4}, u"PS_DYNAMIC", {512, 4096});
  const auto view = Model(std::make_shared<DiskManagement::View>(
      DiskManagement::View{.Target = std::make_shared<DiskManagement::Computer>(mixed.Build())}));
  EXPECT_EQ(CreateSectorSpecifiedSizeCalculator(view, 3, sectors)->Calculate(), 409600u);
  EXPECT_EQ(CreateSectorSpecifiedSizeCalculator(view, 4, sectors)->Calculate(), 409600u);
}

TEST(SizeCalculator, TakesHalfwayBetweenTheLeastSizeAndTheFreeSpaceOfTheVolumes) {
  const std::vector<std::uint32_t> volumes{102, 104, 103, 999};
  const auto average = CreateAverageSizeCalculator(Model(MakeView()), volumes);
  // The free space between the volumes (103) counts too.
  EXPECT_EQ(average->Calculate(), (310 * MiB + 50 * MiB) / 2);

  const std::vector<std::uint32_t> first{102};
  EXPECT_EQ(CreateAverageSizeCalculator(Model(MakeView()), first)->Calculate(), 75 * MiB);
  const std::vector<std::uint32_t> none;
  EXPECT_EQ(CreateAverageSizeCalculator(Model(MakeView()), none)->Calculate(), MinimalZoneSize);
  const std::vector<std::uint32_t> unknown{101, 999};
  EXPECT_EQ(CreateAverageSizeCalculator(Model(MakeView()), unknown)->Calculate(), MinimalZoneSize);

  // A volume gives what both its counts leave free.
  const auto full = MakeView();
  full->Target->Groups.at(0)->Spaces.at(0)->FreeSpace = 0;  // 102, with 100 MiB of free blocks
  EXPECT_EQ(CreateAverageSizeCalculator(Model(full), volumes)->Calculate(),
            (210 * MiB + 50 * MiB) / 2);
  // A free space larger than its piece is no view that disks can have: no calculator meets one.
  const auto overstated = MakeView();
  overstated->Target->Groups.at(0)->Spaces.at(1)->Size = 500 * MiB;  // 103, of 10 MiB
  EXPECT_ERROR(0x952730, Model(overstated));
}

TEST(SizeCalculator, TakesAllFreeSpaceOfTheDiskButNoLessThanTheLeastSize) {
  EXPECT_EQ(CreateAllUnallocatedSpaceSizeCalculator(Model(MakeView()), 2)->Calculate(), 149 * MiB);
  const auto overstated = MakeView();
  overstated->Target->Groups.at(1)->Spaces.at(0)->Size = 999 * MiB;
  EXPECT_ERROR(0x952730, Model(overstated));
  EXPECT_EQ(CreateAllUnallocatedSpaceSizeCalculator(Model(MakeView()), 1)->Calculate(),
            MinimalZoneSize);
  EXPECT_ERROR(Code::DiskNotFound,
               CreateAllUnallocatedSpaceSizeCalculator(Model(MakeView()), 5)->Calculate());

  // Disks that no group lists, and so no space lies on.
  const auto withoutGroups = MakeView();
  withoutGroups->Target->Groups.clear();
  for (const auto& disk : withoutGroups->Target->Disks)
    disk->SubDisks.clear();
  const Common::Error failure = Testing::ErrorOf(
      [&] { CreateAllUnallocatedSpaceSizeCalculator(Model(withoutGroups), 1)->Calculate(); });
  EXPECT_EQ(failure.GetCode(), Code::NoUnallocatedSize);
  EXPECT_EQ(failure.GetText(), u"Failed to get unallocated space size.");
}

}  // namespace
}  // namespace CommandLine
