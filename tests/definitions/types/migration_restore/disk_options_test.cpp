#include <gtest/gtest.h>

#include "types/migration_restore.h"

namespace MigrationManagement {
namespace {

TEST(DiskRestoreOptions, TellsApartTheWaysOfHavingNoDisks) {
  using Disks = std::optional<std::vector<uint32_t>>;
  DiskRestoreOptions options;
  EXPECT_FALSE(options.GetDisks());

  // One record throughout, so that the marks of an earlier value would show.
  for (const Disks& disks : {Disks({2, 1}), Disks(), Disks(std::in_place), Disks({3, 4})}) {
    options.SetDisks(std::make_shared<Disks>(disks));
    const auto read = options.GetDisks();
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, disks);
  }

  options.SetDisks(nullptr);
  EXPECT_FALSE(options.GetDisks());
}

TEST(DiskRestoreOptions, KeepsVolumesInOrderWithTheirUnsetFieldsUnset) {
  std::vector<VolumeVariant> volumes(2);
  volumes[0].SetDiskVolumeNumber({1, 2});
  volumes[1].SetLetter('C');
  DiskRestoreOptions options;
  options.SetVolumes(std::make_shared<std::optional<std::vector<VolumeVariant>>>(volumes));

  auto read = options.GetVolumes()->value();

  ASSERT_EQ(read.size(), 2u);
  EXPECT_FALSE(read[0].HasLetter());
  EXPECT_EQ(read[0].GetDiskVolumeNumber(), std::pair(1u, 2u));
  EXPECT_FALSE(read[1].HasDiskVolumeNumber());
  EXPECT_EQ(read[1].GetLetter(), 'C');
}

}  // namespace
}  // namespace MigrationManagement
