#include "domains/disk_new_view/disk_model.h"

#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/common/text_conversion.h"
#include "domains/disk_new_view/described_view.h"
#include "requests/access/run_request.h"
#include "tests/support/disk_model/listed_facts.h"
#include "tests/support/disk_model/unmodelled_view.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/reachable_service/reachable_service.h"
#include "tests/support/scoped_variable.h"

// The model of a machine's disks: made from each kind of view, never from one that a rule of a
// view refuses, and each member against values written out for one machine.

namespace DiskManagement {
namespace {

constexpr std::uint64_t MiB = 1024ULL * 1024;

struct Laid {
  std::uint32_t Disk;
  std::u16string Strid;  // empty for a free space
  std::uint64_t Start;   // in MiB
  std::uint64_t Size;    // in MiB
  std::uint32_t Number = 0;
};

/// Disk 1 (sectors of 512) alone in the basic group 10: boot, root and room, in the order of
/// their starts. Disks 3 (sectors of 4096) and 4 (of 512) in the dynamic group 20, which lists
/// data (disk 4), then logs, room and vol (disk 3), in no order of their starts.
std::shared_ptr<View> Machine() {
  const std::vector<Laid> basic = {
      {1, u"boot", 1, 20, 1}, {1, u"root", 21, 40, 2}, {1, u"", 61, 39}};
  const std::vector<Laid> dynamic = {
      {4, u"data", 1, 30, 1}, {3, u"logs", 50, 20, 2}, {3, u"", 70, 30}, {3, u"vol", 1, 40, 3}};
  auto machine = std::make_shared<Computer>();
  const auto addDisk = [&](std::uint32_t id, std::uint32_t sector, std::uint32_t group,
                           const char16_t* scheme) {
    machine->Disks.push_back(
        std::make_shared<Disk>(Disk{.ID = id,
                                    .Size = 100 * MiB,
                                    .SectorSize = sector,
                                    .GroupID = group,
                                    .BaseSchema = scheme,
                                    .NtNumber = id,
                                    .Strid = u"disk-" + Common::Widen(std::to_string(id))}));
  };
  addDisk(1, 512, 10, u"PS_MBR");
  addDisk(3, 4096, 20, u"PS_DYNAMIC");
  addDisk(4, 512, 20, u"PS_DYNAMIC");
  std::uint32_t next = 100;
  const auto addGroup = [&](std::uint32_t id, const char16_t* scheme,
                            const std::vector<Laid>& spaces, std::vector<std::uint32_t> disks) {
    auto group = std::make_shared<DiskGroup>(DiskGroup{.ID = id, .Scheme = scheme});
    for (const Laid& laid : spaces) {
      const SubDisk piece{.DiskID = laid.Disk, .Start = laid.Start * MiB, .Size = laid.Size * MiB};
      auto space = std::make_shared<Space>(Space{.ID = ++next,
                                                 .Size = piece.Size,
                                                 .SubDisks = {std::make_shared<SubDisk>(piece)},
                                                 .GroupID = id,
                                                 .PsType = scheme,
                                                 .FreeSpace = piece.Size});
      const std::uint32_t sector = laid.Disk == 3 ? 4096 : 512;
      if (!laid.Strid.empty()) {
        space->SpaceVolume = std::make_shared<Volume>(
            Volume{.Number = laid.Number, .Strid = laid.Strid, .SectorSize = sector});
        space->FreeSpace = piece.Size / 2;
        space->MountStrid = u"mount-" + laid.Strid;
      }
      for (auto& disk : machine->Disks) {
        if (disk->ID == laid.Disk)
          disk->SubDisks.push_back(std::make_shared<SubDisk>(piece));
      }
      group->Spaces.push_back(std::move(space));
    }
    for (const std::uint32_t diskId : disks) {
      for (const auto& disk : machine->Disks) {
        if (disk->ID != diskId)
          continue;
        auto copy = std::make_shared<Disk>(*disk);
        for (auto& piece : copy->SubDisks)
          piece = std::make_shared<SubDisk>(*piece);
        group->Disks.push_back(std::move(copy));
      }
    }
    machine->Groups.push_back(std::move(group));
  };
  addGroup(10, u"PS_MBR", basic, {1});
  addGroup(20, u"PS_DYNAMIC", dynamic, {3, 4});
  return std::make_shared<View>(View{.Script = "plan\n", .Target = machine, .ID = 7});
}

/// The space of the machine whose volume has the strid.
ModelSpace Volume(const ModelMachine& machine, std::u16string_view strid) {
  for (const ModelSpace& space : machine.Spaces()) {
    if (space.Strid() == strid)
      return space;
  }
  throw std::logic_error("no such volume");
}

std::vector<std::uint32_t> IdsOf(std::span<const ModelSpace> spaces) {
  std::vector<std::uint32_t> ids;
  for (const ModelSpace& space : spaces)
    ids.push_back(space.Id());
  return ids;
}

TEST(DiskModel, GivesEachFactOfTheMachineThroughItsOwnTypes) {
  const DiskModel model(Machine());
  EXPECT_FALSE(model.HasSource());
  EXPECT_EQ(model.Plan(), "plan\n");
  const ModelMachine& machine = model.Layout();
  ASSERT_EQ(machine.Disks().size(), 3u);
  const ModelDisk three = machine.Disks()[1];
  EXPECT_EQ(three.Id(), 3u);
  EXPECT_EQ(three.Number(), 3u);
  EXPECT_EQ(three.Size(), 100 * MiB);
  EXPECT_EQ(three.Sector(), 4096u);
  EXPECT_EQ(three.Strid(), u"disk-3");
  EXPECT_EQ(three.Scheme(), u"PS_DYNAMIC");
  ASSERT_TRUE(three.Group());
  EXPECT_EQ(three.Group()->Id(), 20u);
  EXPECT_EQ(machine.DiskOfId(3), three);
  EXPECT_FALSE(machine.DiskOfId(2));

  // Groups and spaces share a numbering: a group's ID names no space, a space's no group.
  EXPECT_FALSE(machine.SpaceOfId(20));
  EXPECT_FALSE(machine.GroupOfId(102));
  const ModelGroup dynamic = *machine.GroupOfId(20);
  EXPECT_TRUE(dynamic.IsDynamic());
  EXPECT_EQ(dynamic.Scheme(), u"PS_DYNAMIC");
  ASSERT_EQ(dynamic.Disks().size(), 2u);
  EXPECT_EQ(dynamic.Disks()[1].Id(), 4u);
  // As listed: data, logs, room, vol.
  EXPECT_EQ(IdsOf(dynamic.Spaces()), (std::vector<std::uint32_t>{104, 105, 106, 107}));

  const ModelSpace root = *machine.SpaceOfId(102);
  EXPECT_EQ(root.Strid(), u"root");
  EXPECT_EQ(root.MountStrid(), u"mount-root");
  EXPECT_EQ(root.Number(), 2u);
  EXPECT_EQ(root.Group().Id(), 10u);
  EXPECT_EQ(root.Style(), u"PS_MBR");
  EXPECT_FALSE(root.IsDynamic());
  EXPECT_EQ(root.Sector(), 512u);
  EXPECT_EQ(root.FirstDisk()->Id(), 1u);
  EXPECT_EQ(root.Pieces().size(), 1u);
  EXPECT_EQ(root.Pieces()[0], (ModelPiece{.DiskId = 1, .Start = 21 * MiB, .Size = 40 * MiB}));
  EXPECT_TRUE(root.HasPieceOn(1));
  EXPECT_FALSE(root.HasPieceOn(3));
  EXPECT_EQ(Volume(machine, u"logs").Sector(), 4096u);
  EXPECT_EQ(Volume(machine, u"data").Sector(), 512u);

  // What a space uses and gives: root is half free and holds no file system, the room is all
  // its bytes.
  EXPECT_EQ(root.Bytes(), 40 * MiB);
  EXPECT_EQ(root.UsedBytes(), 20 * MiB);
  EXPECT_EQ(root.UnusedBytes(), 20 * MiB);
  EXPECT_EQ(root.GivableBytes(), 0u);
  EXPECT_EQ(root.Room(), 0u);
  const ModelSpace room = *machine.SpaceOfId(103);
  EXPECT_FALSE(room.IsVolume());
  EXPECT_EQ(room.Volume(), nullptr);
  EXPECT_EQ(room.Number(), 0u);
  EXPECT_EQ(room.Room(), 39 * MiB);
  EXPECT_EQ(room.UnusedBytes(), 39 * MiB);

  // The free piece on either side of a piece, from which an offset counts.
  EXPECT_EQ(machine.FreePieceBehind(root.Pieces()[0]), room.Pieces()[0]);
  EXPECT_FALSE(machine.FreePieceInFront(root.Pieces()[0]));

  // The numbering: the places of a disk's volumes by where they start, the dynamic spaces as
  // their groups list them.
  EXPECT_EQ(IdsOf(machine.VolumesOn(3)), (std::vector<std::uint32_t>{107, 105}));
  EXPECT_EQ(IdsOf(three.Volumes()), (std::vector<std::uint32_t>{107, 105}));
  EXPECT_EQ(IdsOf(three.FreeSpaces()), (std::vector<std::uint32_t>{106}));
  EXPECT_EQ(Volume(machine, u"logs").PlaceOn(3), 2u);
  EXPECT_EQ(Volume(machine, u"logs").PlaceOn(4), 0u);
  EXPECT_EQ(Volume(machine, u"vol").DynamicPlace(), 4u);
  EXPECT_EQ(room.DynamicPlace(), 0u);
  EXPECT_EQ(machine.SpaceOfId(106)->DynamicFreePlace(), 1u);
  EXPECT_EQ(machine.DynamicFreeAt(1), machine.SpaceOfId(106));

  // The source of a view without one is an empty machine.
  EXPECT_TRUE(model.Layout(Side::Source).Disks().empty());
  EXPECT_FALSE(model.Layout(Side::Source).Holds(root));
  EXPECT_TRUE(machine.Holds(root));
}

TEST(DiskModel, CountsASpaceOverDisksOfTwoSectorsInTheLargerOne) {
  MachineFacts facts;
  facts.Disks = {{.Id = 3, .Number = 3, .Size = 100 * MiB, .Sector = 4096},
                 {.Id = 4, .Number = 4, .Size = 100 * MiB, .Sector = 512}};
  facts.Groups = {{.Id = 20,
                   .Scheme = u"PS_DYNAMIC",
                   .DiskIds = {3, 4},
                   .Spaces = {{.Id = 101,
                               .Pieces = {{.DiskId = 4, .Start = MiB, .Size = MiB},
                                          {.DiskId = 3, .Start = MiB, .Size = MiB}},
                               .Volume = ModelVolume{.Number = 1}}}}};
  const ModelMachine machine = Testing::ListedFacts::MachineOf(std::move(facts));
  const ModelSpace spanned = machine.Spaces().front();
  EXPECT_EQ(spanned.Sector(), 4096u);
  // Each disk keeps its own, in which counts of sectors on it count.
  EXPECT_EQ(spanned.FirstDisk()->Sector(), 512u);
  EXPECT_EQ(spanned.Bytes(), 2 * MiB);
}

TEST(DiskModel, ReadsTheSourceOfAViewThatHasOne) {
  const std::shared_ptr<View> view = Machine();
  view->Source = Machine()->Target;
  view->Source->Disks.erase(view->Source->Disks.begin() + 2);
  view->Source->Groups.at(1)->Disks.pop_back();
  view->Source->Groups.at(1)->Spaces.erase(view->Source->Groups.at(1)->Spaces.begin());
  const DiskModel model(view);
  ASSERT_TRUE(model.HasSource());
  EXPECT_FALSE(model.Layout(Side::Source).DiskOfId(4));
  EXPECT_EQ(model.Layout(Side::Source).DiskOfId(3)->Sector(), 4096u);
  EXPECT_EQ(Volume(model.Layout(Side::Source), u"logs").PlaceOn(3), 2u);
  // The target is as it was.
  EXPECT_EQ(IdsOf(model.Layout(Side::Source).VolumesOn(3)), (std::vector<std::uint32_t>{107, 105}));
  EXPECT_TRUE(model.Layout().DiskOfId(4));

  // A machine yet to be made, beside the same source, is held by the same rules.
  const DiskModel planned = model.WithTarget(*Machine()->Target);
  EXPECT_EQ(planned.Layout(Side::Source).DiskOfId(3)->Sector(), 4096u);
  EXPECT_FALSE(planned.Layout(Side::Source).DiskOfId(4));
  EXPECT_TRUE(planned.Layout().DiskOfId(4));
  Computer impossible = *Machine()->Target;
  impossible.Disks.front() = std::make_shared<Disk>(*impossible.Disks.front());
  impossible.Disks.front()->SubDisks.clear();
  EXPECT_ERROR(0x952730, model.WithTarget(impossible));
}

TEST(DiskModel, TakesItsTargetAsItsSourceAndNamesTheBackupToOpenWithoutChangingItself) {
  const DiskModel machine(Machine());
  const DiskModel own = machine.WithTargetAsSource();
  ASSERT_TRUE(own.HasSource());
  EXPECT_FALSE(machine.HasSource());
  EXPECT_EQ(own.Layout(Side::Source).DiskOfId(3)->Sector(), 4096u);
  EXPECT_EQ(Volume(own.Layout(Side::Source), u"logs").PlaceOn(3),
            Volume(own.Layout(), u"logs").PlaceOn(3));

  const DiskModel opened = own.WithSourceArchive(u"/srv/backups/system");
  EXPECT_EQ(DiskManagement::UnmodelledView(opened)->SourceArchiveUri, u"/srv/backups/system");
  EXPECT_EQ(DiskManagement::UnmodelledView(own)->SourceArchiveUri, u"");
  EXPECT_TRUE(opened.HasSource());
}

TEST(DiskModel, IsNeverMadeOfAViewThatARuleRefuses) {
  EXPECT_ERROR(0xB90401, DiskModel(nullptr));
  EXPECT_ERROR(0xB90401, DiskModel(std::make_shared<View>()));
  // A space larger than its pieces, in the target and in the source.
  std::shared_ptr<View> view = Machine();
  view->Target->Groups.at(0)->Spaces.at(1)->Size += 512;
  EXPECT_ERROR(0x952730, DiskModel(view));
  view = Machine();
  view->Source = Machine()->Target;
  view->Source->Groups.at(1)->Spaces.at(0)->SubDisks.at(0)->Start += 512;
  EXPECT_ERROR(0x952730, DiskModel(view));
}

/// A machine of the fake disk manager, whose views the described view and each change give.
class DiskModelOfAnswers : public testing::Test {
protected:
  DiskModelOfAnswers() {
    Fake::DiskLayout machine;
    machine.AddDisk(1, 100 * Fake::MiB)
        .Volume({.Label = u"sys", .Size = 40 * Fake::MiB, .Free = 8 * Fake::MiB});
    Disks.SetMachine(machine);
  }

  const Testing::ScopedVariable ObscurerKey{"HALVANE_OBSCURER_KEY", "0123456789abcDEF"};
  Testing::ReachableService Service;
  Fake::DataModel Model{Service};
  Fake::ItemTree Tree{Model};
  Fake::DiskManager Disks{Service, Tree, Model};
  const std::shared_ptr<Binding::AccessPoint> Manager = Service.Connect();
};

TEST_F(DiskModelOfAnswers, IsWhatTheDescribedViewAndEachChangeGive) {
  DescribedView described;
  ASSERT_FALSE(described.Ask(*Manager, {}));
  const DiskModel model = described.Hold();
  ASSERT_EQ(model.Layout().Groups().size(), 1u);
  const ModelGroup group = model.Layout().Groups()[0];
  ASSERT_EQ(group.Spaces().size(), 2u);
  const ModelSpace room = group.Spaces()[1];
  ASSERT_FALSE(room.IsVolume());

  Context create;
  create.Code = 1;
  create.TargetSpaceId = room.Id();
  create.Size = 20 * Fake::MiB;
  create.FileSystemType = u"FS_EXT4";
  Context created = create;
  Binding::NewView<View> creating = model.Change(PartitionPlan{create, created});
  ASSERT_FALSE(Binding::Detail::RunRequestScript(*Manager,
                                                 DiskManager::MakeApplyRequest(creating, created)));
  const DiskModel after = creating.Hold();
  const std::optional<ModelSpace> made =
      after.Layout().SpaceOfId(created.ResultPartitionId.value_or(0));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Bytes(), 20 * Fake::MiB);
  EXPECT_EQ(made->PlaceOn(made->FirstDisk()->Id()), 2u);
  // The model it was made from is as it was.
  EXPECT_EQ(model.Layout().Groups()[0].Spaces().size(), 2u);

  // A described view that no disks could have gives no model.
  Disks.AlterViews([](View& answered) {
    answered.Target->Groups.at(0)->Spaces.at(0)->FreeSpace += 100 * Fake::MiB;
  });
  DescribedView again;
  ASSERT_FALSE(again.Ask(*Manager, {}));
  EXPECT_ERROR(0x952730, again.Hold());
  // Nor one never answered.
  EXPECT_ERROR(0xB90401, DescribedView().Hold());
}

}  // namespace
}  // namespace DiskManagement
