/*
 * Checks how disk restore options become the source objects and the source and target pairs of a
 * recovery. The fixture builds a backup and a machine as fake disk layouts and joins them in one
 * view; a test fills options, wraps them, and passes the wrapper with a model of that view to
 * GetSourceObjects or GetVolumePairs. The expected values are IDs given out by the layouts, so a
 * change to a layout shifts the numbers in the tests.
 */
#include "machine_lookups/vm_recovery/recovery_pairs.h"

#include <gmock/gmock.h>

#include "machine_lookups/vm_recovery/lookup_error_codes.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/disks/disk_layout.h"

namespace MigrationManagement {
namespace {

using DiskManagement::Object;
using Fake::DiskLayout;
using Fake::MiB;
using Pairs = std::vector<VolumePair>;

// The kind decides what the second number counts: a volume of the disk by default, a free space
// with UnallocatedKind, so {2, 1} can name the first free space of disk 2.
VolumeVariant OnDisk(std::uint32_t disk, std::uint32_t volume,
                     std::uint32_t kind = DiskVolumeKind) {
  VolumeVariant variant;
  variant.SetOptionType(kind);
  variant.SetDiskVolumeNumber({disk, volume});
  return variant;
}

VolumeVariant Alias(std::u16string alias) {
  VolumeVariant variant;
  variant.SetOptionType(AliasKind);
  variant.SetAlias(std::move(alias));
  return variant;
}

// Moves the values into the shared optional that the list setters take, so a test can pass a plain
// vector.
template <typename T>
auto Given(std::vector<T> values) {
  return std::make_shared<std::optional<std::vector<T>>>(std::move(values));
}

/// Backup: disk 1 is group 10001 with the volumes numbered 1 (10002) and 5 (10003) and free space;
/// disk 2 (ID 2) is the dynamic group 10005 with E (10006) and free space.
/// Machine: disk 1 is group 101 with C (102) and free space 103; disk 2 is group 104, all free
/// (105).
class DiskRestoreOptionsTest : public testing::Test {
protected:
  DiskRestoreOptionsTest() {
    DiskLayout backup;
    backup.AddDisk(1, 100 * MiB)
        .Volume({.Number = 1, .Size = 10 * MiB})
        .Volume({.Number = 5, .Size = 10 * MiB});
    backup.AddDynamicGroup({2}).Volume({.Letter = u"E"}, {{2, 10 * MiB}});
    DiskLayout machine;
    machine.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 40 * MiB});
    machine.AddDisk(2, 100 * MiB);
    // The base of 10000 keeps the backup's IDs apart from the machine's, which start at 101: in a
    // pair such as {10002, 102} each side can be told by its number.
    View.Source = std::make_shared<DiskManagement::Computer>(backup.Build(10000));
    View.Target = std::make_shared<DiskManagement::Computer>(machine.Build());
  }

  /// The model of the view as it now is, as the recovery reads it.
  DiskManagement::DiskModel Model() const {
    // The view is copied, but its Source and Target pointers still lead to the fixture's
    // computers, so a change made through View.Source shows in the next model.
    return DiskManagement::DiskModel(std::make_shared<DiskManagement::View>(View));
  }

  DiskRestoreOptions Options;
  DiskManagement::View View;
};

TEST_F(DiskRestoreOptionsTest, NumbersVolumesAsTheSystemDoesUnlessTheOptionsSayOtherwise) {
  // The second volume of disk 1 is the one numbered 5.
  const auto selected = [&](std::optional<bool> ossNumbers, std::uint32_t volume) {
    DiskRestoreOptions options;
    if (ossNumbers)
      options.SetOssNumbers(*ossNumbers);
    options.SetVolumes(Given(std::vector{OnDisk(1, volume)}));
    return GetSourceObjects(DiskRestoreOptionsWrapper(options), Model());
  };
  const std::list<Object> fifth{{u"vol-1-5", 10003}};
  EXPECT_EQ(selected(std::nullopt, 5), fifth);
  EXPECT_EQ(selected(true, 5), fifth);
  // Disk 1 has volumes numbered 1 and 5, so as a system number 2 is not found; as a position the
  // same 2 is the volume numbered 5.
  EXPECT_ERROR(Code::VolumeNotFound, selected(std::nullopt, 2));
  EXPECT_EQ(selected(false, 2), fifth);
  // Disk 1 has two volumes, so position 3 is past the end, which has a code of its own.
  const Common::Error third = Testing::ErrorOf([&] { selected(false, 3); });
  EXPECT_EQ(third.GetCode(), Code::InvalidVolumeNumber);
  EXPECT_EQ(third.GetText(), u"Volume number '3' is invalid.");

  const DiskRestoreOptionsWrapper wrapper(Options);
  EXPECT_TRUE(Options.GetOssNumbers()) << "the record is shared";
  // Given false, it stays false; and the place is the option's still, each time it is looked up.
  DiskRestoreOptions positions;
  positions.SetOssNumbers(false);
  positions.SetVolumes(Given(std::vector{OnDisk(1, 2)}));
  const DiskRestoreOptionsWrapper byPosition(positions);
  EXPECT_FALSE(positions.GetOssNumbers());
  EXPECT_EQ(GetSourceObjects(byPosition, Model()), fifth);
  EXPECT_EQ(GetSourceObjects(byPosition, Model()), fifth);
  // Had the first lookup stored the found number 5 in the option, the second would have read it as
  // position 5 and failed.
  EXPECT_EQ(byPosition.Volumes->front().NumberOnDisk, 2u);
}

TEST_F(DiskRestoreOptionsTest, PairsSourceVolumesWithTheirTargets) {
  Options.SetVolumes(Given(std::vector{OnDisk(1, 1), Alias(u"dyn1")}));
  // Sources and targets pair up by their place in the lists; the third target has no source left
  // and yields no pair.
  Options.SetTargetVolumes(
      Given(std::vector{OnDisk(1, 1), OnDisk(2, 1, UnallocatedKind), OnDisk(1, 1)}));
  DiskRestoreOptionsWrapper wrapper(Options);
  Pairs pairs;
  GetVolumePairs(wrapper, Model(), pairs);
  EXPECT_EQ(pairs, (Pairs{{10002, 102}, {10006, 105}}));

  DiskRestoreOptions toDisk;
  toDisk.SetVolumes(Given(std::vector{OnDisk(1, 1), OnDisk(1, 5)}));
  toDisk.SetTargetDisks(Given(std::vector<std::uint32_t>{1, 2}));
  DiskRestoreOptionsWrapper intoFreeSpace(toDisk);
  Pairs shared;
  GetVolumePairs(intoFreeSpace, Model(), shared);
  // Two sources may share one free space: both go to 105 on disk 2, though disk 1 is named first
  // and has free space 103.
  EXPECT_EQ(shared, (Pairs{{10002, 105}, {10003, 105}}));

  DiskRestoreOptions nowhere;
  nowhere.SetVolumes(Given(std::vector{OnDisk(1, 1)}));
  DiskRestoreOptionsWrapper noTarget(nowhere);
  Pairs none;
  EXPECT_ERROR(Code::DiskNotFound, GetVolumePairs(noTarget, Model(), none));

  DiskRestoreOptions full;
  full.SetVolumes(Given(std::vector{OnDisk(1, 1)}));
  // Disk 2 has a single free space, so asking for its second fails, and the error names the disk
  // rather than the number asked for.
  full.SetTargetVolumes(Given(std::vector{OnDisk(2, 2, UnallocatedKind)}));
  DiskRestoreOptionsWrapper noSpace(full);
  const Common::Error missing = Testing::ErrorOf([&] { GetVolumePairs(noSpace, Model(), none); });
  EXPECT_EQ(missing.GetCode(), Code::NoUnallocatedSpace);
  EXPECT_EQ(missing.GetText(), u"Failed to find unallocated space on disk 2.");
}

TEST_F(DiskRestoreOptionsTest, SelectsWhatWasNamedOrElseEveryDiskOrEveryVolumeAndBootDisk) {
  // The result keeps the order of the options, not that of the disks, and the alias matches in
  // another letter case than the "dyn1" used above.
  Options.SetVolumes(Given(std::vector{Alias(u"Dyn1"), OnDisk(1, 5)}));
  EXPECT_EQ(GetSourceObjects(DiskRestoreOptionsWrapper(Options), Model()),
            (std::list<Object>{{u"dyn-1", 10006}, {u"vol-1-5", 10003}}));

  DiskRestoreOptions disks;
  disks.SetDisks(Given(std::vector<std::uint32_t>{2}));
  EXPECT_EQ(GetSourceObjects(DiskRestoreOptionsWrapper(disks), Model()),
            (std::list<Object>{{u"disk-2", 2}}));

  // A machine without dynamic groups: its disks; one with: its volumes and the disk that a system
  // boots from by BIOS.
  const DiskManagement::DiskModel basic(std::make_shared<DiskManagement::View>(
      DiskManagement::View{.Target = View.Target, .Source = View.Target}));
  EXPECT_EQ(GetSourceObjects(DiskRestoreOptionsWrapper(DiskRestoreOptions()), basic),
            (std::list<Object>{{u"disk-1", 1}, {u"disk-2", 2}}));
  // Only the first system adds a disk: its boot space 10002 lies on disk 1. The second names no
  // boot space and is passed over; the third has boot type 2, so disk 2 is not added for 10006.
  View.Source->OperatingSystems = {
      std::make_shared<DiskManagement::OperatingSystem>(
          DiskManagement::OperatingSystem{.BootType = 1, .BootSpaceID = 10002}),
      std::make_shared<DiskManagement::OperatingSystem>(
          DiskManagement::OperatingSystem{.BootType = 1}),
      std::make_shared<DiskManagement::OperatingSystem>(
          DiskManagement::OperatingSystem{.BootType = 2, .BootSpaceID = 10006})};
  EXPECT_EQ(GetSourceObjects(DiskRestoreOptionsWrapper(DiskRestoreOptions()), Model()),
            (std::list<Object>{
                {u"vol-1-1", 10002}, {u"vol-1-5", 10003}, {u"dyn-1", 10006}, {u"disk-1", 1}}));

  // A boot space that no disk holds fails the whole selection instead of leaving that system out.
  View.Source->OperatingSystems.front()->BootSpaceID = 77;
  const Common::Error lost = Testing::ErrorOf(
      [&] { GetSourceObjects(DiskRestoreOptionsWrapper(DiskRestoreOptions()), Model()); });
  EXPECT_EQ(lost.GetCode(), Code::SpaceNotFound);
  EXPECT_EQ(lost.GetText(), u"Failed to find space for volume '77'.");
}

}  // namespace
}  // namespace MigrationManagement
