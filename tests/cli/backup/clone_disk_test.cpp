// Copying one disk of a machine onto another, which the machine does as a task.

#include <csignal>
#include <functional>

#include "interfaces/disk.h"
#include "interfaces/task.h"
#include "remoting/script/request_script.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/managed_machine.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/fake_service/disks/disk_manager.h"

namespace Testing {
namespace {

using namespace DiskManagement;
using Fake::MiB;
using testing::IsEmpty;
using testing::SizeIs;

using Properties = std::map<std::string, std::u16string>;

constexpr const char* RebootProperty = "{94ECBE7E-EE59-41da-B23C-500E6E8830F7}";

/// Disk 5 comes first, and has the ID 1; disk 3 has the ID 2; disk 7, one sector smaller than disk
/// 5, the ID 3.
Fake::DiskLayout MakeMachine() {
  Fake::DiskLayout machine;
  machine.AddDisk(5, 200 * MiB).Volume({.Letter = u"D", .Size = 50 * MiB});
  machine.AddDisk(3, 100 * MiB).Volume({.Letter = u"C", .Size = 40 * MiB});
  machine.AddDisk(7, 200 * MiB - 512);
  return machine;
}

const Properties& PropertiesOf(const TaskManagement::Task& task) {
  return dynamic_cast<const Binding::RequestScript&>(*task.Script).GetCall().Properties;
}

class CloneDisk : public CliTest {
protected:
  CloneDisk() {
    Disks.SetMachine(MakeMachine());
    Disks.ServeCopyDisk(Service);
    Service.Succeed(DiskManager::SetRestoreBackupOptions);
  }

  Fake::ItemTree Tree{Model};
  Fake::DiskManager Disks{Service, Tree, Model};
};

TEST_F(CloneDisk, CopiesTheDiskInATaskThatTheMachineRuns) {
  ASSERT_THAT(Halvcmd("clone disk --source=3 --target=5 --reboot --reboot_after"), Succeeded());

  const auto copies = Service.GetCalls(DiskManager::CopyDisk);
  ASSERT_THAT(copies, SizeIs(1));
  const auto& [copied, source, target, copyOptions] = copies[0];
  EXPECT_EQ(source, 2u);
  EXPECT_EQ(target, 1u);
  EXPECT_EQ(copyOptions, CopyDiskOptions{});

  const auto restores = Service.GetCalls(DiskManager::SetRestoreBackupOptions);
  ASSERT_THAT(restores, SizeIs(1));
  const RestoreBackupOptions expected{.RebootAfterOperation = true,
                                      .FixBootability = true,
                                      .MakeDisksOnline = true,
                                      .MaxWriteThreadCount = 1};
  EXPECT_EQ(std::get<1>(restores[0]), expected);
  EXPECT_FALSE(std::get<1>(restores[0]).PreCmd);

  ASSERT_THAT(Work.GetTasks(), SizeIs(1));
  const TaskManagement::Task task = Work.GetTasks()[0];
  EXPECT_FALSE(task.ID.IsNull());
  EXPECT_EQ(task.Name, u"Clone disk task (halvcmd)");
  EXPECT_EQ(task.Category, "Halvcmd clone disk");
  EXPECT_EQ(task.Description, u"A task of the Clone Disk command.");
  EXPECT_EQ(task.StartAs, AccessManagement::Logon{});
  EXPECT_EQ(task.Attributes, (std::map<std::u16string, std::u16string>{{u"Autodeletion", u""}}));
  EXPECT_EQ(PropertiesOf(task), (Properties{{RebootProperty, u"1"}}));
  // The task carries out the view in which the copy was planned.
  const auto [performed] = Fake::Decode(DiskManager::Perform, task.Script.get());
  EXPECT_EQ(performed->ID, copied->ID);
  EXPECT_EQ(Service.GetCalls(TaskManagement::TaskManager::RunNow),
            std::vector{std::tuple(task.ID, false)});
}

TEST_F(CloneDisk, RefusesACopyThatCarriesTheNamesOfTheVolumeThatItCopies) {
  // The copy of C on disk 5 answered under C's own strid, or mounted as C: two volumes would go
  // by one name.
  const std::pair<const char*, std::function<void(Space&)>> cases[] = {
      {"with SpaceVolume.Strid 'vol-3-1'",
       [](Space& copy) { copy.SpaceVolume->Strid = u"vol-3-1"; }},
      {"with MountStrid 'vol-3-1'", [](Space& copy) { copy.MountStrid = u"vol-3-1"; }},
  };
  for (const auto& [refusal, change] : cases) {
    SCOPED_TRACE(refusal);
    Disks.AlterViews([change](View& view) {
      if (view.Script.find("CopyDisk") == std::string::npos)
        return;
      for (const auto& space : view.Target->Groups.at(0)->Spaces) {
        if (space->SpaceVolume)
          change(*space);
      }
    });
    EXPECT_THAT(Halvcmd("clone disk --source=3 --target=5"), FailedWith(0x952730, refusal));
  }
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(CloneDisk, RefusesATargetThatKeepsTheSignatureOfTheDiskThatItCopies) {
  // Its options ask a new signature: disk 5 answered with disk 3's (0x51A90003) would give the
  // machine two disks of one.
  Disks.AlterViews([](View& view) {
    if (view.Script.find("CopyDisk") != std::string::npos)
      Fake::SignDisk(*view.Target, 1, 0x51A90003);
  });
  EXPECT_THAT(Halvcmd("clone disk --source=3 --target=5"),
              FailedWith(0x952730,
                         "holds disk 5 (ID 1) with NTSignature 1370030083, where the change "
                         "implies a new signature: 0, or a number other than the source disk's "
                         "(1370030083) and the target disk's own (1370030085)"));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(CloneDisk, RebootsOnlyAsTheOptionsSay) {
  const std::tuple<std::string, std::optional<bool>, Properties> cases[] = {
      {"--reboot", std::nullopt, {{RebootProperty, u"1"}}},
      {"--reboot_after", true, {}},
      {"--reboot=off --reboot_after=off", false, {}},
      {"", std::nullopt, {}}};
  for (const auto& [options, after, properties] : cases) {
    ASSERT_THAT(Halvcmd("clone disk --source=3 --target=5 " + options), Succeeded());
    const auto restores = Service.GetCalls(DiskManager::SetRestoreBackupOptions);
    EXPECT_EQ(std::get<1>(restores.back()).RebootAfterOperation, after) << options;
    EXPECT_EQ(PropertiesOf(Work.GetTasks().back()), properties) << options;
  }
}

TEST_F(CloneDisk, RefusesWhatItCannotCloneBeforeAnythingIsPlanned) {
  const std::tuple<std::string, Common::ErrorCode, std::string> cases[] = {
      {"", 0x1512010, "Parameter 'source' is not defined."},
      {"--target=3", 0x1512010, "Parameter 'source' is not defined."},
      {"--source=3", 0x1512010, "Parameter 'target' is not defined."},
      {"--source=3 --target=5 --volume=1", 0x1510050, "volume"},
      {"--source=3 --target=4", 0x1510021, "Failed to find disk ID by the disk's number."},
      {"--source=9 --target=3", 0x1510021, "Failed to find disk ID by the disk's number."},
      // A disk is read as the listings show it, whose numbers fit 32 bits: none is disk 3.
      {"--source=4294967299 --target=3", 0x1512020, "Parameter 'source' is invalid."},
      {"--source=0x3 --target=5", 0x1512020, "Parameter 'source' is invalid."},
      // The copy would write the disk over itself, or more than the target holds.
      {"--source=3 --target=3", 0x1510019, "Disk 3 cannot be cloned onto itself."},
      {"--source=5 --target=3", 0x1510019,
       "Target disk 3 (104857600 bytes) is smaller than source disk 5 (209715200 bytes)."},
      {"--source=5 --target=7", 0x1510019,
       "Target disk 7 (209714688 bytes) is smaller than source disk 5 (209715200 bytes)."},
  };
  for (const auto& [options, code, text] : cases)
    EXPECT_THAT(Halvcmd("clone disk " + options), FailedWith(code, text)) << options;
  EXPECT_THAT(Service.GetMessages(DiskManager::GetView), SizeIs(4));
  EXPECT_THAT(Service.GetMessages(DiskManager::CopyDisk), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(CloneDisk, FailsWithTheDiskManagerOrTheTask) {
  Service.Fail(DiskManager::CopyDisk, Common::Error(0x40017, u"Too small."));
  EXPECT_THAT(Halvcmd("clone disk --source=3 --target=5"), FailedWith(0x40017, "Too small."));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());

  Disks.ServeCopyDisk(Service);
  Work.FailEach(Common::Error(0x40004, u"The disk is busy."));
  EXPECT_THAT(Halvcmd("clone disk --source=3 --target=5"),
              FailedWith(0x40004, "The disk is busy."));
  EXPECT_THAT(Work.GetTasks(), SizeIs(1));

  // A copy answered without a view, or a view without the machine's disks to plan in.
  Service.Handle(DiskManager::CopyDisk,
                 [](std::shared_ptr<View>& view, auto...) { view = nullptr; });
  EXPECT_THAT(Halvcmd("clone disk --source=3 --target=5"),
              FailedWith(0x952730, "answered with a view that holds no machine"));
  Service.Handle(DiskManager::GetView,
                 [](std::shared_ptr<View>& view, const auto&) { view = std::make_shared<View>(); });
  EXPECT_THAT(Halvcmd("clone disk --source=3 --target=5"), FailedWith(0xB90401));
  EXPECT_THAT(Work.GetTasks(), SizeIs(1));
}

TEST_F(CloneDisk, RefusesANewViewThatDoesNotHoldTheCopy) {
  // Each answers the copy of disk 3 (ID 2) onto disk 5 (ID 1) with a view that plans it, but
  // holds the machine otherwise; the first does not even plan it.
  const std::tuple<std::function<void(View&)>, std::string> cases[] = {
      {[](View& view) { view.Script = "before"; },
       "plans nothing more than the view that was sent"},
      {[](View& view) { view.Target->Disks[0]->NtNumber = 9; },
       "holds disk 5 (ID 1, 'disk-5', 209715200 bytes) as disk 9 (ID 1, 'disk-5', 209715200 "
       "bytes)"},
      {[](View& view) {
         auto& disks = view.Target->Disks;
         std::swap(disks[0]->NtNumber, disks[1]->NtNumber);
         std::swap(disks[0]->Strid, disks[1]->Strid);
       },
       "holds disk 5 (ID 1, 'disk-5', 209715200 bytes) as disk 3 (ID 1, 'disk-3', 209715200 "
       "bytes)"},
      {[](View& view) { view.Target->Disks[0]->Size -= 1; },
       "as disk 5 (ID 1, 'disk-5', 209715199 bytes)"},
      {[](View& view) { view.Target->Disks[0]->Size += MiB; },
       "as disk 5 (ID 1, 'disk-5', 210763776 bytes)"},
      {[](View& view) {
         // Gone with its group, as a view that could be.
         view.Target->Disks.erase(view.Target->Disks.begin() + 1);
         view.Target->Groups.erase(view.Target->Groups.begin() + 1);
       },
       "does not hold disk 3 (ID 2, 'disk-3', 104857600 bytes)"},
      {[](View& view) { view.Target->Disks.push_back(view.Target->Disks[0]); },
       "holds disk 5 (ID 1, 'disk-5', 209715200 bytes) and disk 5 (ID 1, 'disk-5', 209715200 "
       "bytes) with one ID, 1, where a disk's ID names one disk"},
      {[](View& view) { Fake::AddTwinDisk(*view.Target, 8, 9, MiB); },
       "holds disk 8 (ID 9, 'twin-9', 1048576 bytes), which the view sent did not"},
      // The target lacks the volume copied, or is given more than it holds.
      {[](View& view) {
         view.Target->Groups[0]->Spaces.clear();
         view.Target->Disks[0]->SubDisks.clear();
       },
       "holds 0 volumes on disk 5 (ID 1) where disk 3 (ID 2) holds 1"},
      {[](View& view) {
         for (auto& space : view.Target->Groups[0]->Spaces)
           space->Size = 300 * MiB;
       },
       "lays 314572800 bytes of volumes on disk 5 (ID 1), which holds 209715200 bytes"},
      // The group of the source lists the target in its place: the target is then listed by two
      // groups (and the source's spaces lie on a disk that their group does not list).
      {[](View& view) { view.Target->Groups[1]->Disks = {view.Target->Disks[0]}; },
       "lists disk 5 (ID 1) in disk group 101 (its Disks.0.ID 1) and again in disk group 104 (its "
       "Disks.0.ID 1), where a disk is listed by one group, and once in it: the disk names disk "
       "group 101 as its own, so its entry in disk group 104 is the one too many"},
      {[](View& view) {
         view.Target->Groups.erase(view.Target->Groups.begin());
         view.Target->Disks[0]->SubDisks.clear();
       },
       "holds disk 5 (ID 1) in disk group 101, which it does not hold"},
  };
  for (const auto& [change, text] : cases) {
    Service.Handle(DiskManager::CopyDisk, [&change](std::shared_ptr<View>& view, auto...) {
      const std::string script = view->Script;
      view = std::make_shared<View>(*view);
      view->Target = std::make_shared<Computer>(*view->Target);
      for (auto& disk : view->Target->Disks)
        disk = std::make_shared<Disk>(*disk);
      for (auto& group : view->Target->Groups) {
        group = std::make_shared<DiskGroup>(*group);
        for (auto& space : group->Spaces)
          space = std::make_shared<Space>(*space);
      }
      view->Script += "CopyDisk 2 1\n";
      change(*view);
      if (view->Script == "before")
        view->Script = script;
    });
    const auto run = Halvcmd("clone disk --source=3 --target=5");
    EXPECT_THAT(run, FailedWith(0x952730,
                                "Asked to copy disk 3 (ID 2) onto disk 5 (ID 1), the "
                                "disk manager answered with a view that "))
        << text;
    EXPECT_THAT(run, FailedWith(0x952730, text));
  }
  EXPECT_THAT(Service.GetCalls(DiskManager::SetRestoreBackupOptions), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());

  // The options, which change no disk, are held to that too.
  Disks.ServeCopyDisk(Service);
  Service.Handle(DiskManager::SetRestoreBackupOptions,
                 [](std::shared_ptr<View>& view, const RestoreBackupOptions&) {
                   view = std::make_shared<View>(*view);
                   view->Target = std::make_shared<Computer>(*view->Target);
                   view->Target->Disks.pop_back();
                   view->Target->Groups.pop_back();
                 });
  EXPECT_THAT(Halvcmd("clone disk --source=3 --target=5"),
              FailedWith(0x952730,
                         "Asked to set the options of the recovery, the disk manager "
                         "answered with a view that does not hold disk 7 (ID 3"));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

/// A kind of system that a later disk manager may know and this client does not, as it comes on
/// the wire: a number, or a name.
class CloneDiskOfAnUnknownSystem : public CloneDisk,
                                   public testing::WithParamInterface<const char*> {};

TEST_P(CloneDiskOfAnUnknownSystem, RefusesTheViewBeforeCopyingAnything) {
  const auto type = FromElements<OperatingSystemType>(std::string("<OperatingSystemType>") +
                                                      GetParam() + "</OperatingSystemType>");
  Disks.AlterViews([type](View& view) {
    view.Target->OperatingSystems.push_back(
        std::make_shared<OperatingSystem>(OperatingSystem{.Type = type}));
  });
  const auto run = Halvcmd("clone disk --source=3 --target=5");
  EXPECT_THAT(run, FailedWith(0x9C0008, std::string("Field 'Type' holds the value ") + GetParam() +
                                            " of 'OperatingSystemType', which this client does "
                                            "not know"));
  EXPECT_THAT(run.Err, testing::Not(testing::HasSubstr("Assertion")));
  EXPECT_THAT(Service.GetCalls(DiskManager::GetView), SizeIs(1));
  EXPECT_THAT(Service.GetCalls(DiskManager::CopyDisk), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(AsANumberOrAName, CloneDiskOfAnUnknownSystem,
                         testing::Values("77", "OS_TYPE_LATER"));

// Ctrl-C while the disk manager reads the disks or plans the copy, which it never answers: only
// plans were sent, so the command says that the disks are as they were, not that its work may
// still be running.
TEST_F(CloneDisk, SaysThatTheDisksAreAsTheyWereWhenInterruptedWhileItPlans) {
  for (const Fake::MethodKey& call :
       {Fake::MethodKey(DiskManager::GetView), Fake::MethodKey(DiskManager::CopyDisk),
        Fake::MethodKey(DiskManager::SetRestoreBackupOptions)}) {
    const auto run = InterruptAt(call, 0, "clone disk --source=3 --target=5");
    EXPECT_EQ(run.Status, -SIGINT);
    EXPECT_THAT(run.Err, testing::HasSubstr(
                             "error 0x15120a0: Interrupted while the disk manager was asked to "
                             "plan the copy of the disk in its view, before its task was sent: "
                             "the disks are as they were."));
    EXPECT_THAT(run.Err, testing::Not(testing::HasSubstr("may still be running")));
  }
  EXPECT_EQ(Service.CountCalls(TaskManagement::TaskManager::Deploy), 0u);
}

TEST_F(CloneDisk, RunsOnOneAddressedMachineOnly) {
  ManagedMachine alpha(Service);
  ManagedMachine beta(Service);
  RegisterMachines(Service,
                   {{.ID = alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = alpha.Address},
                    {.ID = beta.Id, .Info = {.Name = u"beta"}, .MachineAddress = beta.Address}});
  Fake::ItemTree alphaTree(alpha.Model);
  Fake::DiskManager alphaDisks(alpha.Service, alphaTree, alpha.Model);
  alphaDisks.SetMachine(MakeMachine());
  alphaDisks.ServeCopyDisk(alpha.Service);
  alpha.Service.Succeed(DiskManager::SetRestoreBackupOptions);

  const std::string clone = "clone disk --source=3 --target=5 --service=hms --address=alpha";
  EXPECT_THAT(Halvcmd(clone + ",beta"), FailedWith(0x1510019, "takes one"));
  ASSERT_THAT(Halvcmd(clone), Succeeded());
  EXPECT_THAT(alpha.Work.GetTasks(), SizeIs(1));
  EXPECT_THAT(beta.Service.GetMessages(), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

}  // namespace
}  // namespace Testing
