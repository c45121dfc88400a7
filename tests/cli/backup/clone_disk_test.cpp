// Copying one disk of a machine onto another, which the machine does as a task.

#include "enterprise/common/ipc/script/request_script.h"
#include "interfaces/disk.h"
#include "interfaces/task.h"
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

/// Disk 5 comes first, and has the ID 1; disk 3 has the ID 2; disk 7, one byte smaller than disk
/// 5, the ID 3.
Fake::DiskLayout MakeMachine() {
  Fake::DiskLayout machine;
  machine.AddDisk(5, 200 * MiB).Volume({.Letter = u"D", .Size = 50 * MiB});
  machine.AddDisk(3, 100 * MiB).Volume({.Letter = u"C", .Size = 40 * MiB});
  machine.AddDisk(7, 200 * MiB - 1);
  return machine;
}

const Properties& PropertiesOf(const TaskManagement::Task& task) {
  return dynamic_cast<const Binding::RequestScript&>(*task.Script).GetCall().Properties;
}

class CloneDisk : public CliTest {
protected:
  CloneDisk() {
    Disks.SetMachine(MakeMachine());
    Service.Succeed(DiskManager::CopyDisk);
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
      {"--source=4294967299 --target=3", 0x1510021, ""},
      // The copy would write the disk over itself, or more than the target holds.
      {"--source=3 --target=3", 0x1510019, "Disk 3 cannot be cloned onto itself."},
      {"--source=5 --target=3", 0x1510019,
       "Target disk 3 (104857600 bytes) is smaller than source disk 5 (209715200 bytes)."},
      {"--source=5 --target=7", 0x1510019,
       "Target disk 7 (209715199 bytes) is smaller than source disk 5 (209715200 bytes)."},
  };
  for (const auto& [options, code, text] : cases)
    EXPECT_THAT(Halvcmd("clone disk " + options), FailedWith(code, text)) << options;
  EXPECT_THAT(Service.GetMessages(DiskManager::GetView), SizeIs(5));
  EXPECT_THAT(Service.GetMessages(DiskManager::CopyDisk), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(CloneDisk, FailsWithTheDiskManagerOrTheTask) {
  Service.Fail(DiskManager::CopyDisk, Common::Error(0x40017, u"Too small."));
  EXPECT_THAT(Halvcmd("clone disk --source=3 --target=5"), FailedWith(0x40017, "Too small."));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());

  Service.Succeed(DiskManager::CopyDisk);
  Work.FailEach(Common::Error(0x40004, u"The disk is busy."));
  EXPECT_THAT(Halvcmd("clone disk --source=3 --target=5"),
              FailedWith(0x40004, "The disk is busy."));
  EXPECT_THAT(Work.GetTasks(), SizeIs(1));

  // A view without the machine's disks is no view to plan in.
  Service.Handle(DiskManager::GetView,
                 [](std::shared_ptr<View>& view, const auto&) { view = std::make_shared<View>(); });
  EXPECT_THAT(Halvcmd("clone disk --source=3 --target=5"), FailedWith(0xB90401));
  Service.Handle(DiskManager::CopyDisk,
                 [](std::shared_ptr<View>& view, auto...) { view = nullptr; });
  EXPECT_THAT(Halvcmd("clone disk --source=3 --target=5"), FailedWith(0xB90401));
  EXPECT_THAT(Work.GetTasks(), SizeIs(1));
}

TEST_F(CloneDisk, RefusesAnAnswerThatNoLongerHoldsTheDisksOfTheCopy) {
  // Each answers the copy of disk 3 (ID 2) onto disk 5 (ID 1) with a view that puts another disk
  // in the place of one of them.
  const std::tuple<std::function<void(Computer&)>, std::string> cases[] = {
      {[](Computer& machine) { machine.Disks[1]->NtNumber = 7; },
       "The disk manager no longer describes disk 3 (ID 2) as it was named."},
      {[](Computer& machine) { machine.Disks[1]->ID = 3; },
       "The disk manager no longer describes disk 3 (ID 2) as it was named."},
      {[](Computer& machine) { machine.Groups[1]->Disks = {machine.Disks[0]}; },
       "Disk 3 (ID 2) belongs to disk group"},
      // The group of a disk of the copy comes under another ID, or not at all.
      {[](Computer& machine) { machine.Groups[1]->ID = 999; },
       "which the disk manager's description of the machine does not hold; it lists the disk in "
       "disk group 999 instead."},
      {[](Computer& machine) { machine.Groups.erase(machine.Groups.begin()); },
       "Disk 5 (ID 1) belongs to disk group 101, which the disk manager's description of the "
       "machine does not hold."},
  };
  for (const auto& [change, text] : cases) {
    Service.Handle(DiskManager::CopyDisk, [&change](std::shared_ptr<View>& view, auto...) {
      view = std::make_shared<View>(*view);
      view->Target = std::make_shared<Computer>(*view->Target);
      for (auto& disk : view->Target->Disks)
        disk = std::make_shared<Disk>(*disk);
      for (auto& group : view->Target->Groups)
        group = std::make_shared<DiskGroup>(*group);
      change(*view->Target);
    });
    const auto run = Halvcmd("clone disk --source=3 --target=5");
    EXPECT_THAT(run, FailedWith(0x1512071,
                                "Asked to copy disk 3 (ID 2) onto disk 5 (ID 1), the "
                                "disk manager answered with a description of the "
                                "machine that contradicts itself."))
        << text;
    EXPECT_THAT(run, FailedWith(0x1512071, text));
  }
  EXPECT_THAT(Service.GetCalls(DiskManager::SetRestoreBackupOptions), IsEmpty());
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

TEST_F(CloneDisk, RunsOnOneAddressedMachineOnly) {
  ManagedMachine alpha(Service);
  ManagedMachine beta(Service);
  RegisterMachines(Service,
                   {{.ID = alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = alpha.Address},
                    {.ID = beta.Id, .Info = {.Name = u"beta"}, .MachineAddress = beta.Address}});
  Fake::ItemTree alphaTree(alpha.Model);
  Fake::DiskManager alphaDisks(alpha.Service, alphaTree, alpha.Model);
  alphaDisks.SetMachine(MakeMachine());
  alpha.Service.Succeed(DiskManager::CopyDisk);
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
