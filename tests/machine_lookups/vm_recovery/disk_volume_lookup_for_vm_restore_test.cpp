#include "machine_lookups/vm_recovery/disk_volume_lookup_for_vm_restore.h"

#include <gmock/gmock.h>

#include "base/common/messages.h"
#include "machine_lookups/vm_recovery/lookup_error_codes.h"
#include "tests/support/disk_model/listed_facts.h"
#include "tests/support/errors.h"
#include "tests/support/failure.h"
#include "tests/support/fake_service/disks/disk_layout.h"

namespace MigrationManagement {
namespace {

using Fake::DiskLayout;
using Fake::MiB;

/// The model's own machine of the layout's facts.
ModelMachine Own(const DiskLayout& layout) {
  return Testing::ListedFacts::MachineOf(layout.Build());
}

/// Disk 1 (ID 1) is group 101: C 102, free space 103 from 41 MiB for 30 MiB, D 104 and free space
/// 105. Disks 2 and 3 (IDs 2 and 3) are the dynamic group 106: E 107 on both, C 108 (number 7) on
/// disk 2, and free space 109.
ModelMachine MakeMachine() {
  DiskLayout layout;
  layout.AddDisk(1, 100 * MiB)
      .Volume({.Letter = u"C", .Size = 40 * MiB})
      .Free(30 * MiB)
      .Volume({.Letter = u"D", .Size = 20 * MiB});
  layout.AddDynamicGroup({2, 3})
      .Volume({.Letter = u"E"}, {{2, 10 * MiB}, {3, 10 * MiB}})
      .Volume({.Number = 7, .Letter = u"C"}, {{2, 5 * MiB}});
  return Own(layout);
}

VolumeVariant Alias(std::u16string alias) {
  VolumeVariant volume;
  volume.SetOptionType(AliasKind);
  volume.SetAlias(std::move(alias));
  return volume;
}

VolumeVariant Letter(char letter) {
  VolumeVariant volume;
  volume.SetOptionType(LetterKind);
  volume.SetLetter(static_cast<std::uint8_t>(letter));
  return volume;
}

VolumeVariant Numbered(std::uint32_t number) {
  VolumeVariant volume;
  volume.SetOptionType(NumberKind);
  volume.SetVolumeNumber(number);
  return volume;
}

/// The space of a volume to recover, found as recover vm finds it.
ModelSpace SourceSpace(const ModelMachine& machine, const VolumeVariant& volume,
                       const std::optional<std::vector<std::uint32_t>>& disks = std::nullopt) {
  return MigrationManagement::GetSourceSpace(machine, AsLookupVolume(volume), false, disks);
}

TEST(DiskVolumeLookupForVmRestore, NamesSpacesOfTheDynamicGroupsByAliasAsTheDiskCommandsDo) {
  DiskLayout layout;
  layout.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 40 * MiB});
  layout.AddDynamicGroup({2, 3})
      .Volume({.Letter = u"E"}, {{2, 10 * MiB}, {3, 10 * MiB}})
      .Volume({.Number = 7, .Letter = u"C"}, {{2, 5 * MiB}});
  layout.AddDynamicGroup({4}, u"PS_LVM").Volume({.Number = 1, .Letter = u"F"}, {{4, 10 * MiB}});
  // Group 104: E 105, C 106, free space 107 and 108; group 109: F 110 and free space 111.
  const ModelMachine machine = Own(layout);
  const std::pair<std::u16string, std::uint32_t> found[] = {
      {u"DYN2", 106}, {u"dyn2", 106}, {u"Dyn1", 105},
      {u"Dyn3", 107}, {u"Dyn5", 110}, {u"UNALLOCATED-DYN", 107}};
  for (const auto& [alias, space] : found) {
    const auto lookup = [&] {
      return MigrationManagement::GetTargetSpace(machine, AsLookupVolume(Alias(alias)), false,
                                                 std::nullopt);
    };
    EXPECT_EQ(lookup()->Id(), space) << std::string(alias.begin(), alias.end());
    // Free space is a target only: a source holds a volume.
    if (lookup()->IsVolume())
      EXPECT_EQ(SourceSpace(machine, Alias(alias)).Id(), space);
    else
      EXPECT_EQ(FailureOf([&] { SourceSpace(machine, Alias(alias)); }),
                (Failure{Code::VolumeNotFound, u"Failed to find the volume ID by its number."}));
  }

  // The number of the last used to be cut to 32 bits, and named the first space.
  for (const std::u16string alias : {u"dyn0", u"Dyn7", u"Dyn4294967297", u"C"}) {
    EXPECT_EQ(FailureOf([&] { SourceSpace(machine, Alias(alias)); }),
              (Failure{Code::SpaceNotFound, u"Failed to find space for volume '" + alias + u"'."}));
  }
  for (const std::u16string alias : {u"dynX", u"Dyn-1"})
    EXPECT_EQ(FailureOf([&] { SourceSpace(machine, Alias(alias)); }).Code, 0x1510019u);

  DiskLayout basic;
  basic.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 40 * MiB});
  EXPECT_ERROR(Code::SpaceNotFound, SourceSpace(Own(basic), Alias(u"Dyn1")));
  DiskLayout full;
  full.AddDynamicGroup({1}).Volume({.Letter = u"E"}, {{1, 100 * MiB}});
  EXPECT_ERROR(Code::SpaceNotFound, SourceSpace(Own(full), Alias(u"Unallocated-Dyn")));
}

TEST(DiskVolumeLookupForVmRestore, FindsTheFreeSpaceThatHoldsAnOffset) {
  const ModelMachine machine = MakeMachine();
  const auto offsetOf = [](std::uint64_t value, std::uint32_t unit) {
    OffsetRequest request{.Absent = false};
    request.Offset.SetValue(value);
    request.Offset.SetMeasureUnit(unit);
    return request;
  };
  constexpr std::uint64_t GapStart = 42991616;

  OffsetRequest absent;
  EXPECT_EQ(FindUnallocatedSpaceForOffset(machine, 1, absent)->Id(), 103u);
  EXPECT_TRUE(absent.Absent);

  // Its first byte is where listings show the free space, and where the disk commands find it.
  OffsetRequest atStart = offsetOf(GapStart, 3);
  atStart.Offset.SetValue(GapStart / 1024);
  EXPECT_EQ(FindUnallocatedSpaceForOffset(machine, 1, atStart)->Id(), 103u);
  EXPECT_EQ(atStart.Offset.GetValue(), 0u);
  EXPECT_EQ(atStart.Offset.GetMeasureUnit(), 2u);

  OffsetRequest inside = offsetOf(GapStart + 1, 2);
  EXPECT_EQ(FindUnallocatedSpaceForOffset(machine, 1, inside)->Id(), 103u);
  EXPECT_EQ(inside.Offset.GetValue(), 1u);
  EXPECT_EQ(inside.Offset.GetMeasureUnit(), 2u);
  EXPECT_FALSE(inside.Absent);

  OffsetRequest sectors = offsetOf((GapStart + MiB) / 512, 1);
  EXPECT_EQ(FindUnallocatedSpaceForOffset(machine, 1, sectors)->Id(), 103u);
  EXPECT_EQ(sectors.Offset.GetValue(), MiB);

  OffsetRequest second = offsetOf(95420416 + MiB, 2);
  EXPECT_EQ(FindUnallocatedSpaceForOffset(machine, 1, second)->Id(), 105u);
  OffsetRequest beyond = offsetOf(200 * MiB, 2);
  EXPECT_FALSE(FindUnallocatedSpaceForOffset(machine, 1, beyond));
}

TEST(DiskVolumeLookupForVmRestore, FindsTheVolumeNamedOnTheLastDiskListedOrOnAny) {
  const ModelMachine machine = MakeMachine();
  const auto spaceOf = [&](const VolumeVariant& volume,
                           std::optional<std::vector<std::uint32_t>> disks) {
    return SourceSpace(machine, volume, disks).Id();
  };

  EXPECT_EQ(spaceOf(Numbered(2), std::vector<std::uint32_t>{3, 1}), 104u);
  EXPECT_EQ(spaceOf(Letter('D'), std::nullopt), 104u);
  // Both groups have a C: which one was meant, nothing tells.
  EXPECT_EQ(FailureOf([&] { SourceSpace(machine, Letter('C')); }),
            (Failure{0x1510019,
                     u"'C' names more than one volume: 1-1 (C) in space 102, 2-7 (C) "
                     u"in space 108."}));
  EXPECT_EQ(spaceOf(Letter('C'), std::vector<std::uint32_t>{1}), 102u);
  EXPECT_EQ(spaceOf(Letter('E'), std::vector<std::uint32_t>{}), 107u);
  // E lies on both disks of its group: the second finds it too.
  EXPECT_EQ(spaceOf(Letter('E'), std::vector<std::uint32_t>{3}), 107u);

  EXPECT_EQ(
      FailureOf([&] { SourceSpace(machine, Letter('Z')); }),
      (Failure{Code::NoDiskForVolume, u"Failed to get a disk for a volume with parameters 'Z'."}));
  EXPECT_EQ(FailureOf([&] { SourceSpace(machine, Letter('E'), std::vector<std::uint32_t>{1}); }),
            (Failure{Code::VolumeNotFound, u"Failed to find the volume ID by its number."}));
  VolumeVariant all;
  all.SetOptionType(6);
  EXPECT_EQ(FailureOf([&] {
              SourceSpace(machine, all, std::vector<std::uint32_t>{3, 5});
            }),
            (Failure{Code::CannotDefineVolume,
                     u"Failed to define a disk and a volume from disk parameters '3, 5' and volume "
                     u"parameters 'unsupported'."}));
}

TEST(DiskVolumeLookupForVmRestore, FailsForMissingDisksButFallsBackToTheUsualSectorSize) {
  const ModelMachine empty;
  const auto modelOf = [](DiskManagement::Computer machine) {
    return DiskManagement::DiskModel(std::make_shared<DiskManagement::View>(
        DiskManagement::View{.Target = std::make_shared<DiskManagement::Computer>(machine)}));
  };
  EXPECT_EQ(GetSectorSize(modelOf({}), DiskManagement::Side::Target), 512u);
  EXPECT_EQ(FailureOf([&] { GetDisk(empty, 1); }),
            (Failure{Code::DiskNotFound, u"Failed to find the disk ID by its number."}));
  EXPECT_ERROR(Code::DiskNotFound, GetDiskByID(empty, 1));

  DiskLayout large;
  large.AddDisk(4, 100 * MiB, {.SectorSize = 4096}).Volume({.Size = 10 * MiB});
  EXPECT_EQ(GetSectorSize(modelOf(large.Build()), DiskManagement::Side::Target), 4096u);
  // The machine of a backup is the view's source.
  EXPECT_EQ(GetSectorSize(modelOf(large.Build()), DiskManagement::Side::Source), 512u);
  EXPECT_EQ(GetDiskID(MakeMachine(), 3), 3u);
}

}  // namespace
}  // namespace MigrationManagement
