#include <optional>

#include <gmock/gmock.h>

#include "domains/disk_new_view/described_view.h"
#include "domains/secure_zone/error_codes.h"
#include "domains/secure_zone/hsz_planner.h"
#include "domains/secure_zone/hsz_support.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/reachable_service/reachable_service.h"
#include "tests/support/scoped_variable.h"

// The planner against the fake service's disk manager, whose layouts start at the first MiB of a
// disk and whose IDs are numbered from 101, 201, ... after each change.

namespace DiskManagement {
namespace {

using Fake::DiskLayout;
using Fake::MiB;
using testing::ElementsAre;
using testing::IsEmpty;

struct Applied {
  std::uint32_t Code;
  std::uint32_t Target;
  std::optional<std::uint64_t> Offset;
  std::optional<std::uint64_t> Size;

  bool operator==(const Applied&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Applied& applied) {
  out << "code " << applied.Code << " target " << applied.Target;
  if (applied.Offset)
    out << " offset " << *applied.Offset;
  if (applied.Size)
    out << " size " << *applied.Size;
  return out;
}

constexpr std::nullopt_t Kept = std::nullopt;

class FakePlanner : public testing::Test {
protected:
  // Groups and spaces: 101 disk 1: 102 C, 103 free, 104 D, 105 free; 106 disk 2: 107 E, 108 free,
  // 109 F, 110 free, 111 the zone.
  FakePlanner() {
    DiskLayout machine;
    machine.AddDisk(1, 1001 * MiB)
        .Volume({.Letter = u"C", .Size = 300 * MiB, .Free = 200 * MiB})
        .Free(100 * MiB)
        .Volume({.Letter = u"D", .Size = 400 * MiB, .Free = 200 * MiB});
    machine.AddDisk(2, 1001 * MiB, {.Scheme = u"PS_GPT"})
        .Volume({.Letter = u"E", .Size = 300 * MiB, .Free = 200 * MiB})
        .Free(100 * MiB)
        .Volume({.Letter = u"F", .Size = 200 * MiB, .Free = 150 * MiB})
        .Free(100 * MiB)
        .Zone(300 * MiB);
    Disks.SetMachine(machine);
    Describe();
  }

  void Describe() {
    DiskManagement::DescribedView described;
    ASSERT_FALSE(described.Ask(*Service.Connect(), {}));
    Machine.emplace(described.Hold());
  }

  std::vector<Applied> GetApplied() {
    std::vector<Applied> applied;
    for (const auto& [view, context] : Service.GetCalls(DiskManager::Apply))
      applied.push_back(
          {context.Code, context.TargetSpaceId.value_or(0), context.Offset, context.Size});
    return applied;
  }

  const Testing::ScopedVariable ObscurerKey{"HALVANE_OBSCURER_KEY", "0123456789abcDEF"};
  Testing::ReachableService Service;
  Fake::DataModel Model{Service};
  Fake::ItemTree Tree{Model};
  Fake::DiskManager Disks{Service, Tree, Model};
  const HeldManager Manager{Service.Connect()};
  std::optional<DiskManagement::DiskModel> Machine;
};

TEST_F(FakePlanner, GrowsTheZoneOverTheRoomThatItsDiskGives) {
  // E gives all of its free space; F moves up to it.
  ASSERT_FALSE(PrepareHSZIncrease(Manager, *Machine, {107}, 700 * MiB));
  EXPECT_THAT(GetApplied(), ElementsAre(Applied{2, 107, 0, 100 * MiB}, Applied{2, 209, 0, Kept},
                                        Applied{2, 310, 0, 700 * MiB}));
  EXPECT_EQ(GetHszZoneTarget(*Machine)->Bytes(), 700 * MiB);
}

TEST_F(FakePlanner, MovesNothingOfAnotherDisk) {
  const Common::Error failure = PrepareHSZIncrease(Manager, *Machine, {102, 104}, 700 * MiB);
  EXPECT_EQ(failure.GetCode(), Code::VolumesNotFound) << failure;
  EXPECT_THAT(GetApplied(), IsEmpty());
}

TEST_F(FakePlanner, SharesADeletedZoneAmongTheNamedVolumes) {
  ASSERT_FALSE(PrepareHSZDelete(Manager, *Machine, {107, 109}));
  EXPECT_EQ(std::get<1>(Service.GetCalls(DiskManager::Delete).at(0)), 111u);
  // F moves by E's share, 150 MiB, after the 100 MiB free before it.
  EXPECT_THAT(GetApplied(),
              ElementsAre(Applied{2, 209, 250 * MiB, 350 * MiB}, Applied{2, 307, Kept, 450 * MiB}));
  EXPECT_FALSE(HasHsz(*Machine));
}

TEST_F(FakePlanner, CreatesTheZoneWhereTheVolumesMadeRoom) {
  DiskLayout machine;
  machine.AddDisk(1, 1001 * MiB)
      .Volume({.Letter = u"C", .Size = 300 * MiB, .Free = 200 * MiB})
      .Free(100 * MiB)
      .Volume({.Letter = u"D", .Size = 400 * MiB, .Free = 200 * MiB});
  Disks.SetMachine(machine);
  ASSERT_NO_FATAL_FAILURE(Describe());
  ASSERT_FALSE(
      PrepareHSZCreation(Manager, *Machine, {102, 104}, 500 * MiB, u"", [] { return true; }));
  EXPECT_THAT(GetApplied(),
              ElementsAre(Applied{2, 102, 0, 200 * MiB}, Applied{2, 204, 0, 300 * MiB},
                          Applied{1, 304, 0, 500 * MiB}));
  EXPECT_EQ(GetHszZoneTarget(*Machine)->Bytes(), 500 * MiB);
}

}  // namespace
}  // namespace DiskManagement
