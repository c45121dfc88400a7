/*
 * Checks the lookups that turn what a user types (disk numbers, letters, GUIDs, aliases, places,
 * offsets) into disks and spaces of a machine. Each test builds a fake Computer from a DiskLayout,
 * in places breaks it on purpose, and wraps it either as a ModelMachine through Own or as a whole
 * DiskModel through ModelOf. Results are compared by space ID, and failures by error code or by
 * code and full text. The IDs follow from the order in which MakeLayout adds its groups and
 * spaces, so a change there shifts the numbers expected throughout the tests.
 */
#include "machine_lookups/disk_volume_lookup.h"

#include <functional>

#include <gmock/gmock.h>

#include "base/common/text_conversion.h"
#include "domains/disk_new_view/disk_model.h"
#include "domains/disk_new_view/disk_model_facts.h"
#include "framework/utils/error_codes.h"
#include "machine_lookups/disk_error_codes.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/disks/disk_layout.h"
#include "tests/support/fake_service/disks/disk_manager.h"

namespace CommandLine {
namespace {

using DiskManagement::Computer;
using Fake::DiskLayout;
using Fake::MiB;
using testing::ElementsAre;
using Testing::ErrorOf;
using Utils::Size;
using Utils::SizeMeasureUnit;

// Given to volume 1-2, which has no letter, so a GUID lookup can be told from a letter lookup. The
// tests repeat the same digits in braces as text, so both must change together.
constexpr Common::Guid DataGuid = Common::MakeGuid("0D0D0D0D-1111-2222-3333-444444444444");

/// Group 101, disk 1: 1-1 "C" (102), free from 41 MiB (103), 1-2 (104), free from 71 MiB (105).
/// Group 106, disk 2 with 4096-byte sectors: 2-1 "D" (107). Group 108 of the dynamic disks 3 and
/// 4: "E" (109), "F" (110), free space on 3 (111) and on 4 (112).
DiskLayout MakeLayout() {
  DiskLayout layout;
  // Offsets start at 1 MiB: C takes 1 to 41 MiB, the free space 41 to 51, 1-2 takes 51 to 71. The
  // remaining 29 MiB become free space 105 without a Free call. The offset tests depend on these
  // bounds.
  layout.AddDisk(1, 100 * MiB)
      .Volume({.Letter = u"C", .Size = 40 * MiB})
      .Free(10 * MiB)
      .Volume({.Label = u"Data", .Size = 20 * MiB, .Guid = DataGuid});
  // The volume of 49 MiB after the first MiB fills the disk of 50 MiB, so disk 2 has no free space
  // and D is the only space of its group.
  layout.AddDisk(2, 50 * MiB, {.Scheme = u"PS_GPT", .SectorSize = 4096})
      .Volume({.Letter = u"D", .Size = 49 * MiB});
  // E has a piece on both disks and F on disk 3 only. That lets the tests tell a volume reached
  // through any disk of its group from one that lies on a single disk.
  layout.AddDynamicGroup({3, 4})
      .Volume({.Number = 1, .Letter = u"E"}, {{3, 10 * MiB}, {4, 10 * MiB}})
      .Volume({.Number = 2, .Letter = u"F"}, {{3, 20 * MiB}});
  return layout;
}

/// The model's own machine of the record's facts, which the lookups read: held to no rule of a
/// view, so that a record that contradicts itself reaches each lookup's refusal.
ModelMachine Own(const Computer& machine) {
  return ModelMachine(DiskManagement::FactsOf(machine));
}

// Gives 0 for an empty result, which no space of the layout has as its ID, so a miss can be
// compared like a hit. Called around a lookup on a temporary machine, it reads the ID before that
// machine is destroyed at the end of the full expression.
std::uint32_t IdOf(const FoundSpace& space) {
  return space ? space->Id() : 0;
}

/// The code and text of what the action throws.
template <typename Action>
std::pair<Common::ErrorCode, std::u16string> FailureOf(Action&& action) {
  // The error is local to this function, so its text is copied into a string that outlives it.
  const Common::Error error = ErrorOf(action);
  return {error.GetCode(), std::u16string(error.GetText())};
}

using Failure = std::pair<Common::ErrorCode, std::u16string>;

/// The model of a view whose target is the machine.
DiskManagement::DiskModel ModelOf(const Computer& machine) {
  // Only the target is set. Lookups on Side::Source therefore run against a view that has no
  // source machine.
  return DiskManagement::DiskModel(std::make_shared<DiskManagement::View>(
      DiskManagement::View{.Target = std::make_shared<Computer>(machine)}));
}

class DiskVolumeLookup : public testing::Test {
protected:
  // GoogleTest constructs the fixture anew for each test, so a test may alter the machine without
  // affecting the others.
  Computer Machine = MakeLayout().Build();
};

TEST_F(DiskVolumeLookup, FindsDisksByTheirNumbersAndGroupsByTheirIds) {
  EXPECT_EQ(GetDiskID(Own(Machine), 2), 2u);
  const DiskManagement::DiskModel model = ModelOf(Machine);
  // Disk 2 reports its own 4096 bytes, while the default for the same side is 512 even though the
  // machine has a disk with larger sectors.
  EXPECT_EQ(GetSectorSize(model, 2, DiskManagement::Side::Target), 4096u);
  EXPECT_EQ(GetSectorSize(model, 1, DiskManagement::Side::Target), 512u);
  EXPECT_EQ(GetDefaultSectorSize(model, DiskManagement::Side::Target), 512u);
  // A view of no source has no disks there.
  EXPECT_EQ(GetDefaultSectorSize(model, DiskManagement::Side::Source), 512u);
  EXPECT_EQ(ErrorOf([&] { GetSectorSize(model, 2, DiskManagement::Side::Source); }).GetCode(),
            Code::DiskNotFound);
  // Disk 4 is the second disk of group 108, so the search has to look past the first disk of a
  // group. For an unknown disk the Find function returns an empty result, whereas GetDisk below
  // throws.
  EXPECT_EQ(FindGroupByDiskID(Own(Machine), 4)->Id(), 108u);
  EXPECT_FALSE(FindGroupByDiskID(Own(Machine), 9));
  EXPECT_EQ(FailureOf([&] { GetDisk(Own(Machine), 7); }),
            Failure(Code::DiskNotFound, u"Failed to find disk ID by the disk's number."));
}

TEST_F(DiskVolumeLookup, AComputerWithoutDisksHasTheDefaultSectorSizeButNoOther) {
  // With no disks at all the default still answers 512, but asking for a particular disk is an
  // error and does not fall back to that default.
  const DiskManagement::DiskModel empty = ModelOf({});
  EXPECT_EQ(GetDefaultSectorSize(empty, DiskManagement::Side::Target), 512u);
  EXPECT_EQ(ErrorOf([&] { GetSectorSize(empty, 1, DiskManagement::Side::Target); }).GetCode(),
            Code::DiskNotFound);

  // A disk that tells no sector makes no model, so no lookup meets one.
  Machine.Disks.at(0)->SectorSize = 0;
  EXPECT_ERROR(0x952730, ModelOf(Machine));
}

TEST(DiskSectors, CountEveryDynamicDiskInTheLargestSectorOfTheDynamicGroupsAndABasicInItsOwn) {
  // A basic disk of 512-byte sectors, then two dynamic groups: one of a disk of 4096 and one of
  // 512, listed either way round, and one of two disks of 512. Each disk holds a volume of 10 MiB
  // from 1 MiB and free space from 11 MiB. The listing prints every dynamic space in one sector,
  // so a start on any of their disks counts in 4096, and on the basic disk in its own.
  DiskLayout layout;
  layout.AddDisk(1, 100 * MiB).Volume({.Size = 10 * MiB});
  // Sector sizes pair with disks by position: disk 3 gets 512 and disk 4 gets 4096. Disk 3 must
  // nevertheless count in 4096.
  layout.AddDynamicGroup({3, 4}, u"PS_DYNAMIC", {512, 4096})
      .Volume({}, {{3, 10 * MiB}})
      .Volume({}, {{4, 10 * MiB}});
  // Both disks here have sectors of 512 bytes, yet they are expected to count in 4096 because of
  // disk 4 in the other group. The largest sector is taken over all dynamic groups, not within
  // one.
  layout.AddDynamicGroup({5, 6}, u"PS_LDM", {512, 512})
      .Volume({}, {{5, 10 * MiB}})
      .Volume({}, {{6, 10 * MiB}});
  const Computer machine = layout.Build();
  const ModelMachine own = Own(machine);
  EXPECT_EQ(own.DynamicSector(), 4096u);

  struct Case {
    std::uint32_t Disk;
    std::uint32_t Sector;
  };
  // The same 12 MiB is 24576 sectors of 512 bytes or 3072 of 4096. If a lookup counted in the
  // wrong sector size, 3072 sectors would mean 1.5 MiB, which lies inside the volume and not in
  // the free space.
  for (const auto& [disk, sector] :
       {Case{1, 512}, Case{3, 4096}, Case{4, 4096}, Case{5, 4096}, Case{6, 4096}}) {
    SCOPED_TRACE(disk);
    EXPECT_EQ(GetSectorSize(ModelOf(machine), disk, DiskManagement::Side::Target), sector);
    // 12 MiB into the disk, in those sectors, is 1 MiB into its free space.
    std::optional<Size> start = Size{12 * MiB / sector, SizeMeasureUnit::Sectors};
    const FoundSpace space = FindUnallocatedSpaceAt(own, GetDiskID(own, disk), start);
    // Stops the test here on a miss, since the lines below dereference the result.
    ASSERT_TRUE(space);
    EXPECT_EQ(space->Pieces()[0].DiskId, GetDiskID(own, disk));
    EXPECT_EQ(space->CountSector(), sector);
    // The lookup has rewritten its argument: the position on the disk went in as sectors, and the
    // offset into the space found comes out in bytes, 12 - 11 = 1 MiB.
    EXPECT_EQ(start, (Size{MiB, SizeMeasureUnit::Bytes}));
  }
}

TEST_F(DiskVolumeLookup, FindsSpacesOfADiskByNumberAndPosition) {
  EXPECT_EQ(IdOf(FindSpaceByVolumeNumber(Own(Machine), 1, 2)), 104u);
  EXPECT_EQ(IdOf(FindSpaceByVolumeNumber(Own(Machine), 2, 2)), 0u);
  // The index counts volumes only. On disk 1 the free space 103 lies between C and 1-2, yet index
  // 2 gives 104, and index 3 finds nothing although free space 105 follows.
  EXPECT_EQ(IdOf(FindSpaceByIndex(Own(Machine), 1, 2)), 104u);
  EXPECT_EQ(IdOf(FindSpaceByIndex(Own(Machine), 3, 2)), 110u);
  EXPECT_EQ(IdOf(FindSpaceByIndex(Own(Machine), 1, 3)), 0u);
}

TEST_F(DiskVolumeLookup, FindsInTheModelsOwnMachineTheSpaceThatEachNameOfTheListingsNames) {
  const DiskManagement::DiskModel model = ModelOf(Machine);
  const ModelMachine& own = model.Layout();
  // Two ways of counting meet here. "Dyn2" is the second of all dynamic spaces, volumes and free
  // ones together (110), while "Unallocated-Dyn2" is the second of the free ones alone (112).
  // Without a number, "Unallocated-Dyn" means the first free one (111).
  const std::pair<std::u16string_view, std::uint32_t> named[] = {{u"1-1", 102},
                                                                 {u"C", 102},
                                                                 {u"1-2", 104},
                                                                 {u"2-1", 107},
                                                                 {u"D", 107},
                                                                 {u"E", 109},
                                                                 {u"Dyn2", 110},
                                                                 {u"Unallocated-Dyn", 111},
                                                                 {u"Unallocated-Dyn2", 112}};
  for (const auto& [name, id] : named) {
    const FoundSpace space = GetSpace(own, MakeVolumeVariant(name));
    ASSERT_TRUE(space) << Common::Utf16ToUtf8(name);
    EXPECT_EQ(space->Id(), id) << Common::Utf16ToUtf8(name);
    // The result must belong to this very machine; an equal ID alone would not show that.
    EXPECT_TRUE(own.Holds(*space));
  }
  // A free space by its place, and the place of a volume read back as its number.
  EXPECT_EQ(GetTargetSpace(own, MakeVolumeVariant(u"Unallocated-1-2"), true, std::nullopt)->Id(),
            105u);
  EXPECT_EQ(GetSourceSpace(own, MakeVolumeVariant(u"1-2"), true, std::nullopt).Number(), 2u);
  EXPECT_EQ(GetDisk(own, 2).Sector(), 4096u);
  EXPECT_FALSE(FindDisk(own, 9));
}

TEST_F(DiskVolumeLookup, FindsFreeSpaceByIndexAndByAnOffsetInside) {
  // Free spaces are numbered from 1 on their disk: 103 is the first and 105 the second. Index 0
  // therefore finds nothing.
  EXPECT_EQ(IdOf(FindUnallocatedSpace(Own(Machine), 1, 2)), 105u);
  EXPECT_EQ(IdOf(FindUnallocatedSpace(Own(Machine), 1, 0)), 0u);

  std::optional<Size> start;
  // Without a start, the first free space of the disk is taken and the argument stays empty.
  EXPECT_EQ(IdOf(FindUnallocatedSpaceAt(Own(Machine), 1, start)), 103u);
  EXPECT_EQ(start, std::nullopt);

  // The free space of 10 MiB begins at 41 MiB, where listings show it.
  struct Case {
    Size Start;
    std::uint32_t Space;
    std::uint64_t Rest;
  };
  // The range includes its start and excludes its end. 41 MiB gives offset 0, one sector later
  // gives 512, and the last byte before 51 MiB gives 10 MiB - 1. At 51 MiB itself volume 1-2
  // begins, so nothing is found. 80 MiB lies 80 - 71 = 9 MiB into space 105.
  const Case cases[] = {
      {{41, SizeMeasureUnit::Megabytes}, 103, 0},
      {{(41 * MiB + 512) / 512, SizeMeasureUnit::Sectors}, 103, 512},
      {{51 * MiB - 1, SizeMeasureUnit::Bytes}, 103, 10 * MiB - 1},
      {{51, SizeMeasureUnit::Megabytes}, 0, 0},
      {{80, SizeMeasureUnit::Megabytes}, 105, 9 * MiB},
  };
  for (const Case& each : cases) {
    // A copy, because the lookup changes its argument on a hit. On a miss the value must come back
    // untouched, in its original unit.
    std::optional<Size> at = each.Start;
    EXPECT_EQ(IdOf(FindUnallocatedSpaceAt(Own(Machine), 1, at)), each.Space) << each.Start.Count;
    if (each.Space)
      EXPECT_EQ(at, (Size{each.Rest, SizeMeasureUnit::Bytes}));
    else
      EXPECT_EQ(at, each.Start);
  }
}

TEST_F(DiskVolumeLookup, CollectsTheSpacesOfDynamicGroupsWithTheFreeOnes) {
  std::vector<std::uint32_t> ids;
  const ModelMachine own = Own(Machine);
  for (const ModelSpace& space : own.DynamicSpaces())
    ids.push_back(space.Id());
  // The order matters as well as the content, since the "DynN" aliases count along this list: 109
  // is Dyn1 and 112 is Dyn4.
  EXPECT_THAT(ids, ElementsAre(109u, 110u, 111u, 112u));
  Computer basic;
  basic.Groups = {Machine.Groups.at(0)};
  EXPECT_TRUE(Own(basic).DynamicSpaces().empty());
}

TEST_F(DiskVolumeLookup, AreAllDisksFullyCopiedUnlessOneIsNot) {
  // A machine without disks counts as fully copied, as no disk contradicts it.
  EXPECT_TRUE(AreAllDisksFullyCopied(ModelMachine()));
  EXPECT_TRUE(AreAllDisksFullyCopied(Own(Machine)));
  // Disk 4, of the dynamic group.
  Machine.Disks.at(3)->IsFullyCopied = false;
  EXPECT_FALSE(AreAllDisksFullyCopied(Own(Machine)));
}

TEST_F(DiskVolumeLookup, ResolvesAliasesOfDynamicSpacesInAnyCase) {
  struct Case {
    std::u16string_view Alias;
    std::uint32_t Space;
  };
  for (const auto& [alias, space] : {Case{u"Dyn2", 110}, Case{u"dYN3", 111},
                                     Case{u"Unallocated-Dyn", 111}, Case{u"unallocated-dyn", 111}})
    EXPECT_EQ(IdOf(GetSpace(Own(Machine), MakeVolumeVariant(alias))), space);

  // A missing or unreadable number is a malformed argument, which gets another code than the
  // well-formed names below that match nothing.
  for (const std::u16string_view alias : {u"Dyn", u"DynX"}) {
    EXPECT_EQ(FailureOf([&] { GetSpace(Own(Machine), MakeVolumeVariant(alias)); }),
              Failure(Code::InvalidArgument, u"No volume is '" + std::u16string(alias) + u"'."));
  }
  // The four dynamic spaces make Dyn1 to Dyn4 the valid range, so 0 and 5 fall just outside it.
  // "Data" is the label of volume 1-2, and a label does not name a volume.
  for (const std::u16string_view alias : {u"Dyn0", u"Dyn5", u"Data"}) {
    EXPECT_EQ(FailureOf([&] { GetSpace(Own(Machine), MakeVolumeVariant(alias)); }),
              Failure(Code::SpaceNotFound, u"No volume is '" + std::u16string(alias) + u"'."));
  }
  EXPECT_EQ(FailureOf([&] { GetSpace(Own(Machine), MakeVolumeVariant(u"Unallocated-Dyn9")); }),
            Failure(Code::SpaceNotFound, u"No free space is 'Unallocated-Dyn9'."));

  Computer allocated = MakeLayout().Build();
  // Keeps E and F and drops the free spaces 111 and 112, so that the alias of the first free space
  // has nothing to name.
  allocated.Groups.back()->Spaces.resize(2);
  EXPECT_EQ(
      ErrorOf([&] { GetSpace(Own(allocated), MakeVolumeVariant(u"Unallocated-Dyn")); }).GetCode(),
      Code::SpaceNotFound);
  // True for the bare word in any case, but not for an alias with a number, which names one
  // particular space.
  EXPECT_TRUE(IsDynAlias(MakeVolumeVariant(u"dyn")));
  EXPECT_FALSE(IsDynAlias(MakeVolumeVariant(u"Dyn1")));
}

TEST_F(DiskVolumeLookup, FindsTheVolumeNamedOnTheLastDiskListedOrOnAny) {
  // Leaving out the disks searches the whole machine; passing a list confines the search to its
  // last disk.
  const auto space = [&](std::u16string_view text,
                         std::optional<std::vector<std::uint32_t>> disks = std::nullopt) {
    return IdOf(FindNamedVolume(Own(Machine), MakeVolumeVariant(text), disks));
  };
  EXPECT_EQ(space(u"D"), 107u);
  EXPECT_EQ(space(u"E"), 109u);
  EXPECT_EQ(space(u"{0D0D0D0D-1111-2222-3333-444444444444}"), 104u);
  // The list decides the disk, on which the number names one volume, though it names two on the
  // machine; a letter is found on any disk of its group.
  EXPECT_EQ(space(u"2", std::vector<std::uint32_t>{2, 1}), 104u);
  EXPECT_EQ(space(u"E", std::vector<std::uint32_t>{4}), 109u);
  // D exists, but on disk 2. The Find function answers an unmatched letter with an empty result,
  // and GetNamedVolume turns the same miss into an error.
  EXPECT_EQ(space(u"D", std::vector<std::uint32_t>{1}), 0u);
  EXPECT_EQ(FailureOf([&] {
              GetNamedVolume(Own(Machine), MakeVolumeVariant(u"D"), std::vector<std::uint32_t>{1});
            }),
            Failure(Code::VolumeNotFound, u"Failed to find volume ID by the volume's number."));

  EXPECT_EQ(
      FailureOf([&] { space(u"9"); }),
      Failure(Code::NoDiskForVolume, u"Failed to get a disk for a volume with parameters '9'."));
  EXPECT_EQ(FailureOf([&] {
              space(u"all", std::vector<std::uint32_t>{1, 2});
            }),
            Failure(Code::CannotDefineVolume,
                    u"Failed to define the disk and volume from parameters: disks '1, 2' and "
                    u"volumes 'unsupported'."));
  EXPECT_EQ(IdOf(GetSpace(Own(Machine), MakeVolumeVariant(u"1-2"))), 104u);
  // A disk and volume pair that matches nothing gives an empty result, unlike an unknown alias,
  // for which GetSpace throws.
  EXPECT_EQ(IdOf(GetSpace(Own(Machine), MakeVolumeVariant(u"1-3"))), 0u);
}

TEST_F(DiskVolumeLookup, GivesTheVeryVolumeFoundByItsLetterOrGuidWhereverItsGroupSaysItsDisksAre) {
  const auto found = [](const Computer& layout, std::u16string_view text) {
    return IdOf(GetSpace(Own(layout), MakeVolumeVariant(text)));
  };
  // F lies on the second disk of its dynamic group only, which has no volume 2 of its own.
  Computer dynamic = MakeLayout().Build();
  // Moves the only piece of F from disk 3 to disk 4. F keeps its number 2, so "4-2" has to find it
  // there as well.
  dynamic.Groups.at(2)->Spaces.at(1)->SubDisks.at(0)->DiskID = 4;
  EXPECT_EQ(found(dynamic, u"F"), 110u);
  EXPECT_EQ(found(dynamic, u"4-2"), 110u);

  // Disk 1 says that it is in the group of disk 2, whose D has Data's GUID and the number 1.
  Computer claimed = MakeLayout().Build();
  claimed.Disks.at(0)->GroupID = claimed.Groups.at(1)->ID;
  // The GUID moves from 1-2 to D. Clearing it on 1-2 in the next statement is necessary: with two
  // carriers the lookup would refuse the name as ambiguous and not return 107.
  claimed.Groups.at(1)->Spaces.at(0)->SpaceVolume->VolumeGuid = DataGuid;
  claimed.Groups.at(0)->Spaces.at(2)->SpaceVolume->VolumeGuid = {};
  EXPECT_EQ(found(claimed, u"{0D0D0D0D-1111-2222-3333-444444444444}"), 107u);
  EXPECT_EQ(found(claimed, u"D"), 107u);
}

TEST_F(DiskVolumeLookup, FindsWhatTheUserNamesOnlyWhenNothingElseAnswersToIt) {
  struct Case {
    // Name labels a failed case in the output, Change damages a fresh layout before the lookup,
    // and Lookup is the call that must throw Expected. Change may be empty when the plain layout
    // already provokes the error.
    std::string Name;
    std::function<void(Computer&)> Change;
    std::function<void(const Computer&)> Lookup;
    Failure Expected;
  };
  // Adds to disk 1 a second volume with number 2, in space 150. The messages list 150 before 104,
  // so the order of the spaces is part of what is expected.
  const auto twinOfData = [](Computer& layout) { Fake::AddTwinVolume(layout, 1, 2, 150); };
  const auto variant = [](std::u16string_view text) { return MakeVolumeVariant(text); };
  const auto ambiguous = [](std::u16string text) { return Failure(Code::InvalidArgument, text); };
  const Case cases[] = {
      {"a disk number that two disks carry",
       [](Computer& layout) { Fake::AddTwinDisk(layout, 2, 99, 1024); },
       [](const Computer& layout) { GetDiskID(Own(layout), 2); },
       ambiguous(u"Disk number 2 names more than one disk: ID 99 of 1024 bytes, ID 2 of "
                 u"52428800 bytes.")},
      {"a disk whose ID another disk carries", [](Computer& layout) { layout.Disks.at(1)->ID = 1; },
       [](const Computer& layout) { GetDiskID(Own(layout), 1); },
       ambiguous(u"Disk ID 1 names more than one disk: disk 1 of 104857600 bytes, disk 2 of "
                 u"52428800 bytes.")},
      {"a disk ID that another disk carries", [](Computer& layout) { layout.Disks.at(0)->ID = 2; },
       [](const Computer& layout) { FindDiskByID(Own(layout), 2); },
       ambiguous(u"Disk ID 2 names more than one disk: disk 1 of 104857600 bytes, disk 2 of "
                 u"52428800 bytes.")},
      {"a disk number that no disk carries",
       {},
       [](const Computer& layout) { GetDisk(Own(layout), 7); },
       Failure(Code::DiskNotFound, u"Failed to find disk ID by the disk's number.")},
      {"a pair that two volumes of the disk answer to", twinOfData,
       [&](const Computer& layout) { GetSpace(Own(layout), variant(u"1-2")); },
       ambiguous(u"'1-2' names more than one volume: 1-2 in space 150, 1-2 in space 104.")},
      {"a place on a disk that shows a volume twice", twinOfData,
       [](const Computer& layout) { FindSpaceByIndex(Own(layout), 1, 1); },
       ambiguous(u"The volumes of disk 1 cannot be counted: more than one of them has the number "
                 u"2 (1-2 in space 150, 1-2 in space 104).")},
      {"a number that volumes of two disks carry",
       {},
       [&](const Computer& layout) { GetSpace(Own(layout), variant(u"2")); },
       ambiguous(u"'2' names more than one volume: 1-2 in space 104, 3-2 (F) in space 110.")},
      {"a letter that two volumes have",
       [](Computer& layout) {
         Fake::AddTwinVolume(layout, 2, 9, 150);
         // The twin goes to the front of its group, so index 0 is now space 150 and no longer D.
         // Setting the letter before adding the twin would change D instead. The GUID and strid
         // cases below rely on the same order.
         layout.Groups.at(1)->Spaces.at(0)->SpaceVolume->Letter = u"C";
       },
       [&](const Computer& layout) { GetSpace(Own(layout), variant(u"C")); },
       ambiguous(u"'C' names more than one volume: 1-1 (C) in space 102, 2-9 (C) in space 150.")},
      {"a GUID that two volumes have",
       [](Computer& layout) {
         Fake::AddTwinVolume(layout, 2, 9, 150);
         layout.Groups.at(1)->Spaces.at(0)->SpaceVolume->VolumeGuid = DataGuid;
       },
       [&](const Computer& layout) {
         GetSpace(Own(layout), variant(u"{0D0D0D0D-1111-2222-3333-444444444444}"));
       },
       ambiguous(u"'0D0D0D0D-1111-2222-3333-444444444444' names more than one volume: 1-2 in "
                 u"space 104, 2-9 in space 150.")},
      {"the zero GUID, which the volumes without one carry",
       {},
       [&](const Computer& layout) {
         // Volumes without a GUID hold zeros, so a plain comparison would match many of them. The
         // expected outcome is "not found" and not "ambiguous".
         GetSpace(Own(layout), variant(u"{00000000-0000-0000-0000-000000000000}"));
       },
       Failure(Code::NoDiskForVolume,
               u"Failed to get a disk for a volume with parameters "
               u"'00000000-0000-0000-0000-000000000000'.")},
      {"a strid that two volumes have",
       [](Computer& layout) {
         Fake::AddTwinVolume(layout, 2, 9, 150);
         layout.Groups.at(1)->Spaces.at(0)->SpaceVolume->Strid = u"vol-1-1";
       },
       [](const Computer& layout) {
         const ModelMachine own = Own(layout);
         // Space 102 is first in the machine and already has the strid "vol-1-1". Searching for it
         // in its own machine meets both it and the twin, and the lookup must refuse to choose.
         FindSameSpace(own, own, own.Spaces()[0]);
       },
       ambiguous(u"'vol-1-1' names more than one volume: 1-1 (C) in space 102, 2-9 in space "
                 u"150.")},
  };
  for (const Case& each : cases) {
    Computer layout = MakeLayout().Build();
    // Calling an empty std::function throws std::bad_function_call, so cases without a change skip
    // the call.
    if (each.Change)
      each.Change(layout);
    EXPECT_EQ(FailureOf([&] { each.Lookup(layout); }), each.Expected) << each.Name;
  }
}

}  // namespace
}  // namespace CommandLine
