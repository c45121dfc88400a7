#include "domains/secure_zone/hsz_planner.h"

#include <gmock/gmock.h>

#include "domains/secure_zone/error_codes.h"
#include "domains/secure_zone/hsz_support.h"
#include "tests/domains/secure_zone/layout_fixture.h"
#include "tests/support/errors.h"

namespace DiskManagement {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using Testing::LayoutFixture;
using Testing::MiB;
using Testing::ModelDisk;
using Testing::Planned;
using Testing::Zone;

constexpr Common::ErrorCode Unavailable = 0x40077;

Planned NewZone(std::u16string space, std::uint64_t offset, std::uint64_t size) {
  return {"create", std::move(space), offset * MiB, size * MiB};
}

Planned Change(std::u16string space, std::optional<std::uint64_t> offset,
               std::optional<std::uint64_t> size) {
  return {"change", std::move(space), offset ? std::optional(*offset * MiB) : std::nullopt,
          size ? std::optional(*size * MiB) : std::nullopt};
}

constexpr std::nullopt_t Kept = std::nullopt;

// In MiB:  C 0-300 (100 used) | free 300-400 | D 400-800 (200 used) | free 800-1000
ModelDisk BasicDisk() {
  return {.Strid = u"disk-1",
          .Size = 1000 * MiB,
          .Volumes = {{u"C", 0, 300 * MiB, 100 * MiB}, {u"D", 400 * MiB, 400 * MiB, 200 * MiB}}};
}

// In MiB:  E 0-300 (100 used) | free 300-400 | F 400-600 (50 used) | free 600-700 | zone 700-1000
ModelDisk ZoneDisk() {
  return {.Strid = u"disk-2",
          .Size = 1000 * MiB,
          .Style = u"PS_GPT",
          .Volumes = {{u"E", 0, 300 * MiB, 100 * MiB},
                      {u"F", 400 * MiB, 200 * MiB, 50 * MiB},
                      Zone(700 * MiB, 300 * MiB)}};
}

ModelDisk BlankDisk() {
  return {.Strid = u"disk-3", .Size = 1000 * MiB, .Style = u"PS_NONE"};
}

/// The IDs that the volumes have now.
std::vector<std::uint32_t> IdsIn(const LayoutFixture& layout,
                                 const std::vector<std::u16string>& strids) {
  std::vector<std::uint32_t> ids;
  ids.reserve(strids.size());
  for (const auto& strid : strids)
    ids.push_back(layout.IdOf(strid));
  return ids;
}

class Planner : public testing::Test {
protected:
  explicit Planner(std::vector<ModelDisk> disks = {BasicDisk(), ZoneDisk()})
    : Layout(std::move(disks)) {}

  std::vector<std::uint32_t> Ids(const std::vector<std::u16string>& strids) const {
    return IdsIn(Layout, strids);
  }

  std::uint64_t ZoneSize() const {
    const auto zone = GetHszZoneTarget(Layout.View);
    return zone ? zone->Bytes() / MiB : 0;
  }

  LayoutFixture Layout;
};

class Creation : public Planner {
protected:
  Creation() : Planner({BasicDisk(), BlankDisk()}) {}

  Common::Error Plan(const std::vector<std::uint32_t>& ids, std::uint64_t size, bool uefi = false) {
    return PrepareHSZCreation(Layout.DiskManager, Layout.View, ids, size, u"secret",
                              [uefi] { return uefi; });
  }
};

TEST_F(Creation, PutsTheZoneAtTheEndOfTheUnallocatedSpaceAtTheEnd) {
  ASSERT_FALSE(Plan(Ids({u"C"}), 150 * MiB));
  EXPECT_THAT(Layout.GetPlan(), ElementsAre(NewZone(u"free@800", 50, 150)));
  const Context& zone = Layout.GetContexts().at(0);
  EXPECT_EQ(zone.FileSystemType, u"FS_FAT32");
  EXPECT_EQ(zone.Label, u"HALVANE SZ");
  EXPECT_EQ(zone.PartitionType, u"PS_MBR");
  EXPECT_EQ(zone.Primary, false);
  EXPECT_EQ(zone.Password, u"secret");
  EXPECT_FALSE(zone.Active || zone.Letter || zone.SourceSpaceId);
}

TEST_F(Creation, MovesTheVolumesAndShrinksTheSelectedOnesWhereTheSpaceFallsShort) {
  struct Case {
    std::vector<std::u16string> Selected;
    std::uint64_t Size;
    std::vector<Planned> Plan;
  };
  const Case cases[] = {
      // 300 MiB are unallocated in all: moving the volumes gathers them at the end.
      {{u"C"}, 250, {Change(u"C", 0, Kept), Change(u"D", 0, Kept), NewZone(u"free@700", 50, 250)}},
      // C gives the 100 MiB missing, and keeps half of its 200 free, more than its reserve of 75.
      {{u"C"}, 400, {Change(u"C", 0, 200), Change(u"D", 0, Kept), NewZone(u"free@600", 0, 400)}},
      // C (reserve 75 of 200 free) and D (100 of 200) keep the same share of their free space.
      {{u"C", u"D"},
       500,
       {Change(u"C", 0, 200), Change(u"D", 0, 300), NewZone(u"free@500", 0, 500)}},
      // D, whose reserve takes the larger share, first gives what lies above it, 100 MiB; the
      // other 150 leave C a quarter of its free space, less than its reserve. D then keeps half.
      {{u"C", u"D"},
       550,
       {Change(u"C", 0, 150), Change(u"D", 0, 300), NewZone(u"free@450", 0, 550)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Size);
    LayoutFixture layout{{BasicDisk()}};
    const auto ids = IdsIn(layout, c.Selected);
    ASSERT_FALSE(PrepareHSZCreation(layout.DiskManager, layout.View, ids, c.Size * MiB, u"",
                                    [] { return false; }));
    EXPECT_THAT(layout.GetPlan(), ElementsAreArray(c.Plan));
    EXPECT_EQ(GetHszZoneTarget(layout.View)->Bytes(), c.Size * MiB);
  }
}

TEST_F(Creation, RefusesADiskManagerThatTakesTheDiskForAnotherOnceTheVolumesHaveMoved) {
  LayoutFixture layout{
      {BasicDisk(),
       {.Strid = u"disk-2",
        .Size = 1000 * MiB,
        .Volumes = {{u"E", 0, 300 * MiB, 100 * MiB}, {u"F", 400 * MiB, 400 * MiB, 200 * MiB}}}}};
  // Once E and F have moved, it names the disks of a list the other way round.
  layout.Service.Handle(DiskManager::GenerateStrids,
                        [&](const std::shared_ptr<View>&, std::list<Object>& objects) {
                          for (Object& object : objects)
                            object.Strid = layout.GetDisks().at(*object.ID - 1).Strid;
                          if (layout.GetPlan().size() == 2 && objects.size() == 2)
                            std::swap(objects.front().Strid, objects.back().Strid);
                        });
  const Common::Error failure = PrepareHSZCreation(
      layout.DiskManager, layout.View, {layout.IdOf(u"E")}, 250 * MiB, u"", [] { return false; });
  EXPECT_EQ(failure.GetCode(), Code::Contradiction) << failure;
  EXPECT_EQ(failure.GetText(),
            u"Disk Manager names disk 2 'disk-2', and then takes 'disk-2' for disk 1.");
  // Disk 1 has room at its end, where the zone would have gone.
  EXPECT_THAT(layout.GetPlan(), ElementsAre(Change(u"E", 0, Kept), Change(u"F", 0, Kept)));
}

TEST_F(Creation, GivesBlankDisksATableByTheFirmware) {
  const std::uint32_t blank = Layout.FreeIdAt(1, 0);
  ASSERT_FALSE(Plan({blank}, 200 * MiB, true));
  EXPECT_THAT(Layout.GetPlan(),
              ElementsAre(Planned{"convert", u"disk-3", Kept, Kept}, NewZone(u"free@0", 800, 200)));
  EXPECT_EQ(Layout.GetContexts().at(0).Primary, true);
  EXPECT_EQ(Layout.GetContexts().at(0).PartitionType, u"PS_GPT");
}

TEST_F(Creation, ANewGptDiskMayGiveTheZoneLessThanAsked) {
  ASSERT_FALSE(Plan({Layout.FreeIdAt(1, 0)}, 1100 * MiB, true));
  EXPECT_THAT(Layout.GetPlan(),
              ElementsAre(Planned{"convert", u"disk-3", Kept, Kept}, NewZone(u"free@0", 0, 1000)));

  LayoutFixture mbr{{BasicDisk(), BlankDisk()}};
  const Common::Error failure = PrepareHSZCreation(mbr.DiskManager, mbr.View, {mbr.FreeIdAt(1, 0)},
                                                   1100 * MiB, u"", [] { return false; });
  EXPECT_EQ(failure.GetCode(), Code::ZoneTooLarge) << failure;
  EXPECT_THAT(mbr.GetPlan(), ElementsAre(Planned{"convert", u"disk-3", Kept, Kept}));
}

TEST_F(Creation, TakesAllThatAVolumeTooSmallToKeepAReserveHasFree) {
  // In sectors of 512 bytes: A 0-1, empty | B 1 to 60 MiB + 1, 10 MiB used | free to 100 MiB.
  constexpr std::uint64_t S = 512;
  LayoutFixture tiny{{{.Strid = u"disk-1",
                       .Size = 100 * MiB,
                       .Volumes = {{u"A", 0, S, 0}, {u"B", S, 60 * MiB, 10 * MiB}}}}};
  const Common::Error made = PrepareHSZCreation(
      tiny.DiskManager, tiny.View, IdsIn(tiny, {u"A", u"B"}), 60 * MiB, u"", [] { return false; });
  ASSERT_FALSE(made) << made;
  // A gives what it has free, and the zone takes all the room that the volumes gathered.
  EXPECT_GE(GetHszZoneTarget(tiny.View)->Bytes(), 60 * MiB);
  EXPECT_LE(GetHszZoneTarget(tiny.View)->Bytes(), 60 * MiB + S);
}

TEST_F(Creation, RefusesBeforeChangingAnything) {
  struct Case {
    std::vector<std::uint32_t> Selected;
    std::uint64_t Size;
    Common::ErrorCode Code;
    std::u16string_view Text;
  };
  const Case cases[] = {
      {{},
       100 * MiB,
       Code::NoVolumesSelected,
       u"No volumes were selected. The operation is aborted."},
      {Ids({u"C"}), 50 * MiB - 1, Code::ZoneTooSmall,
       u"The requested size of Secure Zone, 51199kb (52428799 bytes), is too small: the least is "
       u"50mb (52428800 bytes)."},
      {{9999}, 100 * MiB, Code::VolumesNotFound, u"Failed to locate the required volumes."},
      // Only unallocated space is selected, and it is 300 MiB in all.
      {{Layout.FreeIdAt(0, 300)},
       400 * MiB,
       Code::ZoneTooLarge,
       u"The requested size of Secure Zone, 400mb (419430400 bytes), is larger than the 300mb "
       u"(314572800 bytes) of unallocated space on the specified disk. Specify volumes of this "
       u"disk to take free space "
       u"from or specify another disk."},
  };
  for (const Case& c : cases) {
    const Common::Error failure = Plan(c.Selected, c.Size);
    EXPECT_EQ(failure.GetCode(), c.Code) << failure;
    EXPECT_EQ(failure.GetText(), c.Text);
  }
  EXPECT_THAT(Layout.GetPlan(), IsEmpty());
  ASSERT_FALSE(Plan(Ids({u"C"}), 50 * MiB));

  LayoutFixture withZone{{ZoneDisk()}};
  const Common::Error failure =
      PrepareHSZCreation(withZone.DiskManager, withZone.View, {withZone.IdOf(u"E")}, 50 * MiB, u"",
                         [] { return true; });
  EXPECT_EQ(failure.GetCode(), Code::ZoneExists) << failure;
  EXPECT_THAT(withZone.GetPlan(), IsEmpty());
}

TEST_F(Creation, ReturnsTheErrorOfAStridThatCannotBeResolved) {
  Layout.Service.Fail(DiskManager::ResolveStrids, Common::Error(Unavailable, u"Busy."));
  const Common::Error failure = Plan(Ids({u"C"}), 250 * MiB);
  EXPECT_EQ(failure.GetCode(), Unavailable) << failure;
  // The disk of the zone is looked for among both disks before anything moves.
  EXPECT_THAT(Layout.GetPlan(), IsEmpty());
}

class Increase : public Planner {
protected:
  Common::Error Grow(const std::vector<std::uint32_t>& ids, std::uint64_t size) {
    return PrepareHSZIncrease(Layout.DiskManager, Layout.View, ids, size * MiB);
  }
};

TEST_F(Increase, TakesTheSpaceBeforeTheZoneAndMovesOrShrinksTheVolumesInFront) {
  struct Case {
    std::vector<std::u16string> Selected;
    std::uint64_t Size;
    std::vector<Planned> Plan;
    std::uint64_t Grown;
  };
  const Case cases[] = {
      {{u"E"}, 350, {Change(u"zone", 50, 350)}, 350},
      {{u"E"}, 500, {Change(u"E", 0, Kept), Change(u"F", 0, Kept), Change(u"zone", 0, 500)}, 500},
      // All of E's free space goes, its reserve too: 200 MiB are unallocated and 400 missing.
      {{u"E"}, 700, {Change(u"E", 0, 100), Change(u"F", 0, Kept), Change(u"zone", 0, 700)}, 700},
      // The zone itself has nothing to give.
      {{u"zone", u"E"},
       700,
       {Change(u"E", 0, 100), Change(u"F", 0, Kept), Change(u"zone", 0, 700)},
       700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Size);
    LayoutFixture layout{{BasicDisk(), ZoneDisk()}};
    const auto ids = IdsIn(layout, c.Selected);
    ASSERT_FALSE(PrepareHSZIncrease(layout.DiskManager, layout.View, ids, c.Size * MiB));
    EXPECT_THAT(layout.GetPlan(), ElementsAreArray(c.Plan));
    EXPECT_EQ(GetHszZoneTarget(layout.View)->Bytes(), c.Grown * MiB);
  }
}

TEST_F(Increase, RefusesASizeThatTheDiskCannotGiveBeforeChangingAnything) {
  struct Case {
    std::vector<std::u16string> Selected;
    std::uint64_t Size;
    std::u16string_view Text;
  };
  const Case cases[] = {
      // The zone's 300 MiB and the 200 unallocated in front of it.
      {{},
       700,
       u"The requested size of Secure Zone, 700mb (734003200 bytes), is larger than the 500mb "
       u"(524288000 bytes) that its disk can give it."},
      // E adds its 200 MiB free.
      {{u"E"},
       701,
       u"The requested size of Secure Zone, 701mb (735051776 bytes), is larger than the 700mb "
       u"(734003200 bytes) that its disk can give it."},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> ids = Ids(c.Selected);
    ids.push_back(Layout.FreeIdAt(1, 300));
    const Common::Error failure = Grow(ids, c.Size);
    EXPECT_EQ(failure.GetCode(), Code::SizeUnavailable) << failure;
    EXPECT_EQ(failure.GetText(), c.Text);
  }
  EXPECT_THAT(Layout.GetPlan(), IsEmpty());
  EXPECT_EQ(Grow({Layout.FreeIdAt(1, 300)}, 49).GetCode(), Code::ZoneTooSmall);

  // Free space behind the zone is not in front of it.
  LayoutFixture behind{
      {{.Strid = u"disk-1",
        .Size = 1000 * MiB,
        .Volumes = {{u"E", 0, 300 * MiB, 100 * MiB}, Zone(300 * MiB, 100 * MiB)}}}};
  EXPECT_EQ(
      PrepareHSZIncrease(behind.DiskManager, behind.View, {behind.IdOf(u"E")}, 400 * MiB).GetCode(),
      Code::SizeUnavailable);
  ASSERT_FALSE(PrepareHSZIncrease(behind.DiskManager, behind.View, {behind.IdOf(u"E")}, 300 * MiB));
  EXPECT_THAT(behind.GetPlan(), ElementsAre(Change(u"E", 0, 100), Change(u"zone", 0, 300)));
}

TEST_F(Increase, TakesNothingFromAnotherDisk) {
  for (const auto& selected : {Ids({u"C"}), Ids({u"E", u"D"})}) {
    const Common::Error failure = Grow(selected, 500);
    EXPECT_EQ(failure.GetCode(), Code::VolumesNotFound) << failure;
    EXPECT_EQ(failure.GetText(), u"Failed to locate the required volumes.");
  }
  EXPECT_THAT(Layout.GetPlan(), IsEmpty());
}

TEST_F(Increase, RefusesWhatCannotGrow) {
  EXPECT_EQ(Grow({}, 500).GetCode(), Code::NoVolumesSelected);
  EXPECT_EQ(Grow(Ids({u"E"}), 300).GetCode(), Code::BadParameters);
  EXPECT_THAT(Layout.GetPlan(), IsEmpty());

  LayoutFixture first{{{.Strid = u"disk-1",
                        .Size = 1000 * MiB,
                        .Volumes = {Zone(0, 300 * MiB), {u"E", 300 * MiB, 300 * MiB, 0}}}}};
  // Nothing lies in front of the zone, and E is full: the zone has its own bytes alone.
  const Common::Error failure =
      PrepareHSZIncrease(first.DiskManager, first.View, {first.IdOf(u"E")}, 400 * MiB);
  EXPECT_EQ(failure.GetCode(), Code::SizeUnavailable);
  EXPECT_EQ(failure.GetText(),
            u"The requested size of Secure Zone, 400mb (419430400 bytes), is larger than the "
            u"300mb (314572800 bytes) that its disk can give it.");
  EXPECT_THAT(first.GetPlan(), IsEmpty());

  LayoutFixture none{{BasicDisk()}};
  EXPECT_EQ(PrepareHSZIncrease(none.DiskManager, none.View, {none.IdOf(u"C")}, 400 * MiB).GetText(),
            u"There is no Secure Zone on the machine.");
}

TEST_F(Increase, ReturnsTheErrorOfAStridThatCannotBeGenerated) {
  Layout.Service.Fail(DiskManager::GenerateStrids, Common::Error(Unavailable, u"Busy."));
  EXPECT_EQ(Grow(Ids({u"E"}), 500).GetCode(), Unavailable);
  EXPECT_THAT(Layout.GetPlan(), IsEmpty());
}

class Decrease : public Planner {
protected:
  Common::Error Shrink(const std::vector<std::uint32_t>& ids, std::uint64_t size) {
    return PrepareHSZDecrease(Layout.DiskManager, Layout.View, ids, size * MiB);
  }
};

TEST_F(Decrease, KeepsTheEndOfTheZoneAndSharesWhatItFrees) {
  struct Case {
    const char* Name;
    std::vector<std::u16string> Receivers;
    std::uint64_t Size;
    std::vector<Planned> Plan;
  };
  // The zone's offset counts from the unallocated space before it, 100 MiB.
  const Case cases[] = {
      {"both volumes grow by 100 MiB",
       {u"E", u"F"},
       100,
       {Change(u"zone", 300, 100), Change(u"F", 200, 300), Change(u"E", Kept, 400)}},
      {"a volume of another disk is passed over",
       {u"C", u"E"},
       100,
       {Change(u"zone", 300, 100), Change(u"F", 300, Kept), Change(u"E", Kept, 500)}},
      {"the freed space stays unallocated", {u"C", u"zone"}, 100, {Change(u"zone", 300, 100)}},
      {"a zone that small already keeps its size",
       {u"E"},
       400,
       {Change(u"zone", 100, 300), Change(u"F", 100, Kept), Change(u"E", Kept, 300)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutFixture layout{{BasicDisk(), ZoneDisk()}};
    const auto ids = IdsIn(layout, c.Receivers);
    ASSERT_FALSE(PrepareHSZDecrease(layout.DiskManager, layout.View, ids, c.Size * MiB));
    EXPECT_THAT(layout.GetPlan(), ElementsAreArray(c.Plan));
  }
}

TEST_F(Decrease, NeverPlansTheZoneBelowItsMinimumOrWhatItHolds) {
  LayoutFixture holding{{{.Strid = u"disk-1",
                          .Size = 1000 * MiB,
                          .Volumes = {{u"E", 0, 300 * MiB, 100 * MiB},
                                      {.Strid = u"zone",
                                       .Start = 400 * MiB,
                                       .Size = 300 * MiB,
                                       .Used = 120 * MiB,
                                       .Label = u"HALVANE SZ"}}}}};
  const auto shrink = [&](std::uint64_t size) {
    return PrepareHSZDecrease(holding.DiskManager, holding.View, {holding.IdOf(u"E")}, size);
  };
  EXPECT_EQ(shrink(50 * MiB - 1).GetCode(), Code::ZoneTooSmall);
  const Common::Error failure = shrink(100 * MiB);
  EXPECT_EQ(failure.GetCode(), Code::SizeBelowData) << failure;
  EXPECT_EQ(
      failure.GetText(),
      u"The requested size of Secure Zone, 100mb (104857600 bytes), is smaller than the 120mb "
      u"(125829120 bytes) that it holds.");
  EXPECT_THAT(holding.GetPlan(), IsEmpty());
  ASSERT_FALSE(shrink(120 * MiB));
  EXPECT_THAT(holding.GetPlan(), ElementsAre(Change(u"zone", 280, 120), Change(u"E", Kept, 480)));
}

TEST_F(Decrease, GivesEachVolumeItsOwnShare) {
  // E gets 30 MiB and F 50 of the 200 that the zone frees; 120 stay unallocated.
  ASSERT_FALSE(PrepareHSZGiveBack(Layout.DiskManager, Layout.View,
                                  {{Layout.IdOf(u"F"), 50 * MiB}, {Layout.IdOf(u"E"), 30 * MiB}},
                                  100 * MiB));
  EXPECT_THAT(Layout.GetPlan(), ElementsAre(Change(u"zone", 300, 100), Change(u"F", 130, 250),
                                            Change(u"E", Kept, 330)));

  for (const std::vector<HszShare>& shares :
       {std::vector<HszShare>{{Layout.IdOf(u"C"), MiB}}, {{Layout.IdOf(u"zone"), MiB}}}) {
    LayoutFixture layout{{BasicDisk(), ZoneDisk()}};
    const Common::Error failure =
        PrepareHSZGiveBack(layout.DiskManager, layout.View, shares, 100 * MiB);
    EXPECT_EQ(failure.GetCode(), Code::VolumesNotFound) << failure;
    EXPECT_THAT(layout.GetPlan(), IsEmpty());
  }
}

TEST_F(Decrease, ReturnsTheErrorOfAStridThatCannotBeResolved) {
  Layout.Service.Fail(DiskManager::ResolveStrids, Common::Error(Unavailable, u"Busy."));
  EXPECT_EQ(Shrink(Ids({u"E", u"F"}), 100).GetCode(), Unavailable);
  // The zone's disk is looked for among both disks before the zone shrinks.
  EXPECT_THAT(Layout.GetPlan(), IsEmpty());

  LayoutFixture none{{BasicDisk()}};
  EXPECT_EQ(PrepareHSZDecrease(none.DiskManager, none.View, {}, MiB).GetCode(), Code::NoZone);
}

class Deletion : public Planner {
protected:
  Common::Error Delete(const std::vector<std::uint32_t>& ids) {
    return PrepareHSZDelete(Layout.DiskManager, Layout.View, ids);
  }
};

TEST_F(Deletion, GivesTheZoneToTheNamedVolumes) {
  ASSERT_FALSE(Delete(Ids({u"E", u"F"})));
  EXPECT_THAT(Layout.GetPlan(), ElementsAre(Planned{"delete", u"zone", Kept, Kept},
                                            Change(u"F", 250, 350), Change(u"E", Kept, 450)));
  EXPECT_FALSE(HasHsz(Layout.View));

  LayoutFixture alone{{ZoneDisk()}};
  ASSERT_FALSE(PrepareHSZDelete(alone.DiskManager, alone.View, {}));
  EXPECT_THAT(alone.GetPlan(), ElementsAre(Planned{"delete", u"zone", Kept, Kept}));
}

TEST_F(Deletion, SharesTheZoneEvenlyAndLeavesTheRemainder) {
  // In sectors of 512 bytes: A 0-100 | B 100-200 | C 200-300 | free 300-991 | zone 991-1000,
  // whose 9 sectors make three shares.
  constexpr std::uint64_t S = 512;
  LayoutFixture bytes{{{.Strid = u"disk-1",
                        .Size = 1000 * S,
                        .Volumes = {{u"A", 0, 100 * S, 0},
                                    {u"B", 100 * S, 100 * S, 0},
                                    {u"C", 200 * S, 100 * S, 0},
                                    Zone(991 * S, 9 * S)}}}};
  ASSERT_FALSE(PrepareHSZDelete(bytes.DiskManager, bytes.View, IdsIn(bytes, {u"A", u"B", u"C"})));
  EXPECT_THAT(
      bytes.GetPlan(),
      ElementsAre(Planned{"delete", u"zone", Kept, Kept}, Planned{"change", u"C", 6 * S, 103 * S},
                  Planned{"change", u"B", 3 * S, 103 * S}, Planned{"change", u"A", Kept, 103 * S}));
}

TEST_F(Deletion, SharesTheZoneInWholeSectorsOfTheDisk) {
  // In sectors: A 0-100 | B 100-200 | free 200-991 | zone 991-1000. Half of the zone's 9 sectors
  // would end A, and start B, in the middle of a sector: each takes 4, and one stays free.
  for (const std::uint64_t sector : {512u, 4096u}) {
    SCOPED_TRACE(sector);
    const std::uint64_t S = sector;
    LayoutFixture disk{
        {{.Strid = u"disk-1",
          .Size = 1000 * S,
          .Volumes = {{u"A", 0, 100 * S, 0}, {u"B", 100 * S, 100 * S, 0}, Zone(991 * S, 9 * S)},
          .SectorSize = static_cast<std::uint32_t>(sector)}}};
    ASSERT_FALSE(PrepareHSZDelete(disk.DiskManager, disk.View, IdsIn(disk, {u"A", u"B"})));
    EXPECT_THAT(disk.GetPlan(), ElementsAre(Planned{"delete", u"zone", Kept, Kept},
                                            Planned{"change", u"B", 4 * S, 104 * S},
                                            Planned{"change", u"A", Kept, 104 * S}));
  }
}

TEST_F(Deletion, LeavesTheVolumesBehindTheZoneWhereTheyAreButForThoseThatTakeItsRoom) {
  // In MiB: A 0-300 | zone 300-500 | B 500-700 | C 700-1000, the disk full: the room that the
  // zone frees lies in front of B, which reaches it towards the start of the disk, never its end.
  struct Case {
    std::vector<std::u16string> Receivers;
    std::vector<Planned> Plan;
  };
  const Planned deleted{"delete", u"zone", Kept, Kept};
  // A third of 200 MiB in whole sectors of 512 bytes: B moves over what it and C take.
  const std::uint64_t third = 200 * MiB / 3 / 512 * 512;
  const Case cases[] = {
      {{u"A"}, {deleted, Change(u"A", Kept, 500)}},
      {{u"B"}, {deleted, Change(u"B", 0, 400)}},
      {{u"C"}, {deleted, Change(u"B", 0, Kept), Change(u"C", 0, 500)}},
      {{u"A", u"C"},
       {deleted, Change(u"A", Kept, 400), Change(u"B", 0, Kept), Change(u"C", 0, 400)}},
      {{u"A", u"B", u"C"},
       {deleted, Planned{"change", u"A", Kept, 300 * MiB + third},
        Planned{"change", u"B", 200 * MiB - 3 * third, 200 * MiB + third},
        Planned{"change", u"C", 0, 300 * MiB + third}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Receivers));
    LayoutFixture disk{{{.Strid = u"disk-1",
                         .Size = 1000 * MiB,
                         .Volumes = {{u"A", 0, 300 * MiB, 0},
                                     Zone(300 * MiB, 200 * MiB),
                                     {u"B", 500 * MiB, 200 * MiB, 0},
                                     {u"C", 700 * MiB, 300 * MiB, 0}}}}};
    const Common::Error failure =
        PrepareHSZDelete(disk.DiskManager, disk.View, IdsIn(disk, c.Receivers));
    ASSERT_FALSE(failure) << std::hex << failure.GetCode() << " "
                          << Common::Utf16ToUtf8(failure.GetText());
    EXPECT_THAT(disk.GetPlan(), ElementsAreArray(c.Plan));
  }
}

TEST_F(Deletion, MovesAVolumeBehindTheZoneOverEachFreeSpaceThatTheRoomIsSplitInto) {
  // In MiB: A 0-300 | zone 300-500 | B 500-700 | free 700-1000. The disk manager may split the
  // room that the deletion frees as it likes, each split on a sector, and an offset counts from
  // the free space right in front alone: B moves over each free space in turn to the start of the
  // room, and is grown by the last revision, which leaves it where the room starts.
  using Split = std::vector<std::uint64_t>;
  const Planned deleted{"delete", u"zone", Kept, Kept};
  struct Case {
    const char* Name;
    /// How the deletion's answer splits the zone's room, and how each revision's answer splits
    /// the room still in front of B: at least half of it right in front, as docs/wire.md bounds it.
    Split Deleted;
    Split Revised;
    std::vector<std::u16string> Receivers;
    std::vector<Planned> Plan;
  };
  const Case cases[] = {
      {"halves, the one in front of B exactly half",
       {100, 100},
       {},
       {u"B"},
       {deleted, Change(u"B", 0, Kept), Change(u"B", 0, 400)}},
      {"an eighth, then the rest right in front",
       {25, 175},
       {},
       {u"B"},
       {deleted, Change(u"B", 0, Kept), Change(u"B", 0, 400)}},
      {"the rest, then an eighth right in front",
       {175, 25},
       {},
       {u"B"},
       {deleted, Change(u"B", 0, Kept), Change(u"B", 0, 400)}},
      {"an eighth in front of B, and the room in front then split once more",
       {175, 25},
       {75, 100},
       {u"B"},
       {deleted, Change(u"B", 0, Kept), Change(u"B", 0, Kept), Change(u"B", 0, 400)}},
      // A takes its half in place; B moves over the 100 MiB left, split after A's growth too.
      {"A and B, the room halved at each answer",
       {100, 100},
       {50, 50},
       {u"A", u"B"},
       {deleted, Change(u"A", Kept, 400), Change(u"B", 0, Kept), Change(u"B", 0, 300)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutFixture disk{{{.Strid = u"disk-1",
                         .Size = 1000 * MiB,
                         .Volumes = {{u"A", 0, 300 * MiB, 0},
                                     Zone(300 * MiB, 200 * MiB),
                                     {u"B", 500 * MiB, 200 * MiB, 0}}}}};
    // Only the room between A and B is split: the stretch at the end of the disk is whole.
    disk.SplitFreeRoom([&c](std::string_view call, std::uint64_t bytes) {
      const Split& split = call == "Delete" ? c.Deleted : c.Revised;
      std::uint64_t total = 0;
      for (const std::uint64_t part : split)
        total += part * MiB;
      if (split.empty() || total != bytes)
        return Split{bytes};
      Split inBytes;
      for (const std::uint64_t part : split)
        inBytes.push_back(part * MiB);
      return inBytes;
    });
    const Common::Error failure =
        PrepareHSZDelete(disk.DiskManager, disk.View, IdsIn(disk, c.Receivers));
    ASSERT_FALSE(failure) << std::hex << failure.GetCode() << " "
                          << Common::Utf16ToUtf8(failure.GetText());
    EXPECT_THAT(disk.GetPlan(), ElementsAreArray(c.Plan));
    const auto& volumes = disk.GetDisks().front().Volumes;
    const std::uint64_t share = 200 * MiB / c.Receivers.size();
    EXPECT_EQ(volumes[0].Size, (c.Receivers.size() == 2 ? 300 * MiB + share : 300 * MiB));
    EXPECT_EQ(volumes[1].Start, 300 * MiB + (c.Receivers.size() == 2 ? share : 0));
    EXPECT_EQ(volumes[1].Start + volumes[1].Size, 700 * MiB);
  }
}

TEST_F(Deletion, StopsTheMoveOfAVolumeWhereAnAnswerLeavesLessThanHalfOfTheRoomInFront) {
  // The deletion's answer may split the room as it likes; after B has moved to the start of the
  // free space in front, one sector less than half right in front is one past the bound.
  constexpr std::uint64_t S = 512;
  LayoutFixture disk{{{.Strid = u"disk-1",
                       .Size = 1000 * MiB,
                       .Volumes = {{u"A", 0, 300 * MiB, 0},
                                   Zone(300 * MiB, 200 * MiB),
                                   {u"B", 500 * MiB, 200 * MiB, 0}}}}};
  disk.SplitFreeRoom([](std::string_view call, std::uint64_t bytes) -> std::vector<std::uint64_t> {
    if (call == "Delete" && bytes == 200 * MiB)
      return {100 * MiB, 100 * MiB};
    if (call == "Apply" && bytes == 100 * MiB)
      return {50 * MiB + S, 50 * MiB - S};
    return {bytes};
  });
  const Common::Error failure = PrepareHSZDelete(disk.DiskManager, disk.View, IdsIn(disk, {u"B"}));
  EXPECT_EQ(failure.GetCode(), 0x952730u);
  EXPECT_THAT(Common::Utf16ToUtf8(failure.GetText()),
              testing::HasSubstr("answered revision 1 of the volume 'B'"));
  EXPECT_THAT(disk.GetPlan(),
              ElementsAre(Planned{"delete", u"zone", Kept, Kept}, Change(u"B", 0, Kept)));
}

TEST_F(Deletion, ChecksEveryVolumeBeforeDeleting) {
  Common::Error failure = Delete(Ids({u"E", u"zone"}));
  EXPECT_EQ(failure.GetCode(), Code::VolumesNotFound);
  EXPECT_EQ(failure.GetText(),
            u"Cannot add free space to one of the specified volumes during the Secure Zone "
            u"deletion because this volume contains the Secure Zone itself. Please exclude the "
            u"volume.");
  failure = Delete(Ids({u"E", u"C"}));
  EXPECT_EQ(failure.GetCode(), Code::VolumesNotFound);
  EXPECT_EQ(failure.GetText(), u"Failed to locate the required volumes.");
  EXPECT_THAT(Layout.GetPlan(), IsEmpty());

  // A volume without a strid could not be found to receive the room once the zone is gone: no
  // planner meets one, for the model of such a view is refused before anything is planned.
  EXPECT_ERROR(
      0x952730,
      LayoutFixture({{.Strid = u"disk-1",
                      .Size = 1000 * MiB,
                      .Volumes = {{u"", 0, 300 * MiB, 100 * MiB}, Zone(700 * MiB, 300 * MiB)}}}));
}

}  // namespace
}  // namespace DiskManagement
