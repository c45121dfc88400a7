// Every command that acts on one virtual machine finds it by the same rule: one table of what a
// user may type, run through each of them.

#include <sstream>

#include <gmock/gmock.h>

#include "base/common/characters.h"
#include "base/common/text_conversion.h"
#include "data/schema/unit_conversion.h"
#include "interfaces/disk.h"
#include "interfaces/file.h"
#include "interfaces/location.h"
#include "interfaces/migration.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/fake_service/items/standard_items.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"
#include "tests/support/fake_service/vms/vm_items.h"
#include "types/backup_plan.h"
#include "types/migration_restore.h"
#include "types/replication.h"
#include "types/run_vm.h"
#include "types/vm.h"

namespace Testing {
namespace {

using Fake::MiB;
using testing::HasSubstr;
using testing::IsEmpty;
using Text = std::u16string;
namespace Disks = DiskManagement::DiskManager;
namespace Migration = MigrationManagement::MigrationManager;

const std::string Recover = "recover vm --loc=/vault --arc=sys --backup=B1 --recovery_mode=auto ";
constexpr std::u16string_view Slice = u"arl:/machine/vault/sys/B1";
constexpr Common::Guid Esx1 = Common::MakeGuid("5E000000-0000-0000-0000-000000000001");
constexpr Common::Guid Original = Common::MakeGuid("5E000000-0000-0000-0000-0000000000AA");
constexpr std::string_view Esx1Id = "5E000000-0000-0000-0000-000000000001";
/// A machine, and an item of another type of the same local id.
constexpr std::string_view TwinId = "62738495-AFB0-41C2-D3E4-F5A6B7C8D9EA";

/// A machine as both the tree and the instances show it.
struct Machine {
  std::string Id;
  /// What the tree shows it by.
  std::u16string Shown;
  /// Its parameters "Name" and "Path".
  std::u16string Name;
  std::u16string Path;
  /// The size of its one disk, which tells its listing apart.
  std::uint64_t DiskMiB;
};

enum : std::size_t { Web, App, Db, Cfg, Dup1, Dup2 };
const Machine Machines[] = {
    {"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71", u"web", u"web", u"[ds1] web/web.vmx", 10},
    {"1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5", u"app", u"app", u"[ds1] app/app.vmx", 20},
    // At the path that is the name of another.
    {"2E3F4051-6B7C-4D8E-9FA0-B1C2D3E4F5A6", u"db", u"db", u"app", 30},
    // Shown by its configuration, and known by its name only among its alternative names.
    {"3F405162-7C8D-4E9F-A0B1-C2D3E4F5A6B7", u"[ds1] cfg.vmx", u"cfg", u"[ds1] cfg.vmx", 40},
    {"40516273-8D9E-4FA0-B1C2-D3E4F5A6B7C8", u"dup", u"dup", u"[ds1] dup/dup.vmx", 50},
    {"51627384-9EAF-40B1-C2D3-E4F5A6B7C8D9", u"dup", u"dup", u"[ds2] dup/dup.vmx", 60},
};

std::u16string UriOf(const Machine& machine) {
  return u"vm://esx1/" + machine.Name;
}

class VmLookup : public CliTest {
protected:
  VmLookup() {
    Fake::Archives archives(Service, Tree);
    const auto sys = archives.Add(
        u"/vault", {.ArchiveUri = u"arl:/machine/vault/sys", .Settings = {.Name = u"sys"}});
    archives.AddBackup(sys, u"B1",
                       {.CreationTime = 1000, .MetaInformation = {{"vm", u"<vm>web</vm>"}}});
    Fake::DiskLayout backup;
    backup.AddDisk(1, 8 * MiB).Volume({.Letter = u"C", .Size = 4 * MiB});
    Disks.AddBackup(Text(Slice), backup);
    Service.Succeed(Disks::CopyDisk);
    Service.Succeed(Disks::SetRestoreBackupOptions);
    Service.Succeed(Disks::ApplyDrivers);
    Service.Succeed(Disks::SetSourceSelection);
    Service.Handle(
        Migration::GetVMInfoFromMeta, [](const Text&, MigrationManagement::VMInfo& info) {
          info = {.Type = u"vmwesx", .Name = u"web", .ProcessorsCount = 1, .MemorySize = 512 * MiB};
        });
    Service.Succeed(Migration::CreateDummyVM);
    Service.Succeed(Migration::Restore);

    Vms.Add({.ID = Esx1,
             .Type = 5,
             .FullPath = u"esx1",
             .Parameters = {{u"Type", u"vmwesx"}, {u"VSHost", u"host-1"}, {u"Version", u"6.7.0"}}});
    // The word for a machine finds servers too, by name and by id, as a service may let it.
    const auto esx = Fake::AddResolvableVmServer(Tree, Common::Widen(Esx1Id), u"esx1");
    Fake::AddResolvableVmServer(Tree, u"5E000000-0000-0000-0000-000000000002", u"web");
    const Text twin = Common::Widen(TwinId);
    Fake::AddVirtualMachine(Tree, twin, u"twin");
    Fake::DeclareNamed(Tree, "mms::vm::template", u"vm");
    Tree.Add(Tree.GetRoot(), {twin, "mms::vm::template"}, u"twin",
             Por::Composite{{"AlternativeNames", Por::Array{twin}}});
    for (const Machine& machine : Machines) {
      const Text id = Common::Widen(machine.Id);
      // A service may find a machine by its name in any letter case: the client must not. One
      // shown by another text has its name among the names that a user may type for it. The
      // tree finds app only as it is written, its id in upper case.
      Por::Composite attributes{{"CaseSensitiveResolveFlag", &machine == &Machines[App]}};
      if (machine.Shown != machine.Name)
        attributes.Set("AlternativeNames", Por::Array{id, machine.Name});
      const auto key = Fake::AddVirtualMachine(Tree, id, machine.Shown, std::move(attributes));
      Tree.Add(esx, key, machine.Shown);
      Fake::DiskLayout disks;
      disks.AddDisk(1, machine.DiskMiB * MiB);
      Disks.ShowVirtualMachine(key, disks);
      Disks.AddBackup(UriOf(machine), disks);
      // Each a replica, so that it may be failed over to.
      Vms.Add({.ID = *Common::GuidFromString(machine.Id),
               .Type = 4,
               .FullPath = machine.Shown,
               .Parameters = {{u"Name", machine.Name},
                              {u"Path", machine.Path},
                              {u"Uri", UriOf(machine)},
                              {u"Server", u"5E000000-0000-0000-0000-000000000001"},
                              {u"SourceMachine", u"5E000000-0000-0000-0000-0000000000AA"}}});
    }
    Fake::DiskLayout own;
    own.AddDisk(1, 100 * MiB);
    Disks.SetMachine(own);
    // Every vault is there for a backup, with its folder.
    Service.Succeed(LocationManagement::LocationManager::FindLocation);
    Service.Succeed(FileManagement::FileManager::GetFileInfo);
  }

  /// The local ids of what the plan of the last message backs up.
  std::vector<Text> IncludedInLastPlan() const {
    const auto plan = Por::Serialization::DeserializeFromUnit<Gtob::Dto::ProtectionPlan>(
        Work.GetMessages().back().Argument->At("ProtectionPlanData"));
    std::vector<Text> ids;
    for (const auto& source : plan.Target.Inclusions)
      ids.push_back(source.Key.GetLocalID());
    return ids;
  }

  /// The id of the machine that the line's one message names, or what went wrong.
  std::string MachineActedOn(const std::string& line) {
    const std::size_t before = Work.GetMessages().size();
    const RunResult run = Halvcmd(line);
    const auto messages = Work.GetMessages();
    if (run.Status != 0)
      return Failure(run);
    if (messages.size() != before + 1)
      return "no message";
    const Tol::CommandMessage& sent = messages.back();
    const Por::Unit& argument = *sent.Argument;
    if (line.starts_with("backup")) {
      const std::vector<Text> included = IncludedInLastPlan();
      return included.size() == 1 ? Common::Utf16ToUtf8(included.front())
                                  : std::to_string(included.size()) + " items";
    }
    if (line.starts_with("delete"))
      return VM::DeleteArgument(argument).GetID();
    if (line.starts_with("umount"))
      return Common::GuidToString(RunVmFromImage::DeleteVMRequest(argument).GetID());
    if (line.starts_with("save"))
      return Common::GuidToString(RunVmFromImage::SaveVMChangesRequest(argument).GetID());
    if (line.starts_with("finalize"))
      return Common::GuidToString(RunVmFromImage::FinalizeVMRequest(argument).GetID());
    return Common::GuidToString(Replication::FailoverRequest(argument).GetSource().GetMachineID());
  }

  /// The id of the machine whose disks the listing shows.
  std::string MachineListed(const std::string& options) {
    const RunResult run = Halvcmd("list disks --output=raw --columns=size " + options);
    if (run.Status != 0)
      return Failure(run);
    for (const Machine& machine : Machines) {
      if (run.Out.starts_with(std::to_string(machine.DiskMiB) + " MB\n"))
        return machine.Id;
    }
    return "the listing " + run.Out;
  }

  /// The id of the existing machine recovered into, "new <name>" for a new one.
  std::string MachineRecoveredInto(const std::string& options) {
    const std::size_t before = Service.GetCalls(Migration::Restore).size();
    const RunResult run = Halvcmd(Recover + options);
    if (run.Status != 0)
      return Failure(run);
    const auto calls = Service.GetCalls(Migration::Restore);
    if (calls.size() != before + 1)
      return "no Restore";
    const MigrationManagement::VMRestoreParameters& sent = std::get<0>(calls.back());
    if ((sent.Flags & 0x6u) == 0)
      return sent.VM.TargetUri.empty() ? "new " + Common::Utf16ToUtf8(sent.VM.Name)
                                       : "new, into " + Common::Utf16ToUtf8(sent.VM.TargetUri);
    for (const Machine& machine : Machines) {
      if (sent.VM.TargetUri == UriOf(machine))
        return machine.Id;
    }
    return "into " + Common::Utf16ToUtf8(sent.VM.TargetUri);
  }

  /// The code of the error, and the text of the first error of its chain that names the machine.
  static std::string Failure(const RunResult& run) {
    const auto code = run.Err.find("Error 0x");
    if (code == std::string::npos)
      return "status " + std::to_string(run.Status) + ": " + run.Err;
    std::string why;
    std::istringstream lines(run.Err);
    for (std::string line; why.empty() && std::getline(lines, line);) {
      for (const char* said : {"Failed to resolve", "Cannot find", "names more than one"}) {
        if (line.find(said) == std::string::npos)
          continue;
        // "Error 0x…: text", or a cause below it as "| error 0x…: text".
        why = line.substr(line.find(": ") + 2);
        break;
      }
    }
    return run.Err.substr(code + 6, run.Err.find(':', code) - code - 6) + " " + why;
  }

  Fake::ItemTree Tree{Model};
  Fake::DiskManager Disks{Service, Tree, Model};
  Fake::VirtualInfrastructure Vms{Service};
};

TEST_F(VmLookup, EveryCommandActsOnTheOneMachineThatAnswersOrOnNone) {
  const std::string web = Machines[Web].Id;
  const std::string app = Machines[App].Id;
  const std::string cfg = Machines[Cfg].Id;
  struct Case {
    std::string Option;
    /// The id of the machine meant; empty when none answers, "twice" when two do.
    std::string Meant;
    /// What recover vm, which reads the instances and no tree, does where it differs.
    std::string Recovered = {};
  };
  const auto twice = [](const Case& each) {
    const bool twin = each.Option.ends_with("twin");
    return "names more than one virtual machine: " +
           (twin ? std::string(TwinId) + ", " + std::string(TwinId)
                 : Machines[Dup1].Id + ", " + Machines[Dup2].Id) +
           ".";
  };
  const Case cases[] = {
      {"--vmid=" + web, web},
      // An id is its value, in either letter case.
      {"--vmid=" + Common::ToAsciiLowerText(std::string_view(web)), web},
      {"--vmid=" + Common::ToAsciiLowerText(std::string_view(app)), app},
      {"--vmname=web", web},
      // Letter case counts: to recover vm this is the name of a new machine.
      {"--vmname=WEB", ""},
      // A path is no name, though it is the name of another machine; an id is.
      {"--vmname=app", app},
      {"--vmname=" + app, app},
      {"'--vmconfig=[ds1] cfg.vmx'", cfg},
      // The name that list vms prints, which the tree has only as an alternative name.
      {"--vmname=cfg", cfg},
      {"--vmname=dup", "twice"},
      {"--vmname=nobody", ""},
      // A server is no machine: not where a machine answers too, nor where it alone does.
      {"--vmname=esx1", ""},
      {"--vmname=" + std::string(Esx1Id), ""},
      // One local id, two types: two items.
      {"--vmname=twin", "twice", "new twin"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Option);
    const std::string typed = each.Option.substr(each.Option.find('=') + 1);
    const bool byName = each.Option.starts_with("--vmname");
    const auto expect = [&](const std::string& notFound, const std::string& several) {
      if (each.Meant == "twice")
        return several;
      return each.Meant.empty() ? notFound : each.Meant;
    };
    for (const char* command : {"delete vm", "umount vm", "save vm_changes", "finalize vm_recovery",
                                "failover vm", "backup vm --loc=/vault --arc=daily"}) {
      EXPECT_EQ(MachineActedOn(std::string(command) + " " + each.Option),
                expect("0x1512014 Failed to resolve item '" + typed + "'.",
                       "0x1510019 '" + typed + "' " + twice(each)))
          << command;
    }
    EXPECT_EQ(MachineListed(each.Option),
              expect("0x151201c Cannot find the specified virtual machine '" + typed + "'.",
                     "0x1510019 '" + typed + "' " + twice(each)));
    if (!each.Recovered.empty())
      EXPECT_EQ(MachineRecoveredInto(each.Option), each.Recovered);
    else
      EXPECT_EQ(MachineRecoveredInto(each.Option),
                expect(byName ? "new " + typed : "", "0x21f0013 '" + typed + "' " + twice(each)));
  }
}

TEST_F(VmLookup, NoCommandActsOnAMachineThatTheTreeAnswersInAnothersPlace) {
  // Once the service has shown each machine, it gives the record of another in each one's place,
  // among the children of a parent that the record does not name.
  ASSERT_EQ(MachineActedOn("delete vm --vmname=web"), Machines[Web].Id);
  Service.Contradict(Fake::Contradiction::OtherItems);
  for (const char* command : {"delete vm", "umount vm", "save vm_changes", "finalize vm_recovery",
                              "failover vm", "backup vm --loc=/vault --arc=daily"}) {
    const std::string line = std::string(command) + " --vmname=web";
    const std::size_t before = Work.GetMessages().size();
    const RunResult run = Halvcmd(line);
    EXPECT_NE(run.Status, 0) << line;
    EXPECT_EQ(Work.GetMessages().size(), before) << line;
    EXPECT_THAT(run.Err, HasSubstr("Error 0x14b002d: Asked for the children of the item")) << line;
  }
}

TEST_F(VmLookup, EveryCommandRefusesAnIdThatIsNoGuidBeforeAnythingIsSent) {
  const std::string web = Machines[Web].Id;
  for (const std::string& id : {"{" + web + "}", web.substr(1)}) {
    for (const std::string& command : std::vector<std::string>{
             "delete vm", "umount vm", "save vm_changes", "finalize vm_recovery", "failover vm",
             "backup vm --loc=/vault --arc=daily", "list disks", Recover}) {
      const std::string line = command + " --vmid=" + id;
      EXPECT_THAT(Halvcmd(line),
                  FailedWith(0x1510055, "Failed to convert string '" + id + "' to GUID."))
          << line;
    }
  }
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
  EXPECT_THAT(Service.GetCalls(Migration::Restore), IsEmpty());
}

TEST_F(VmLookup, WhatListVmsShowsNamesTheRowsMachine) {
  const RunResult listed = Halvcmd("list vms --output=raw");
  ASSERT_THAT(listed, Succeeded());
  std::vector<std::pair<std::string, std::string>> rows;
  std::istringstream lines(listed.Out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t tab = line.find('\t');
    rows.emplace_back(line.substr(0, tab),
                      line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
  }
  ASSERT_EQ(rows.size(), std::size(Machines));
  for (const auto& [id, name] : rows) {
    SCOPED_TRACE(name);
    EXPECT_EQ(MachineActedOn("delete vm --vmid=" + id), id);
    // Also where the tree shows the machine by another text; a name that two rows show names
    // neither.
    const auto shown =
        std::ranges::count_if(rows, [&](const auto& row) { return row.second == name; });
    EXPECT_EQ(MachineActedOn("delete vm '--vmname=" + name + "'"),
              shown == 1 ? id
                         : "0x1510019 '" + name + "' names more than one virtual machine: " +
                               Machines[Dup1].Id + ", " + Machines[Dup2].Id + ".");
  }
}

}  // namespace
}  // namespace Testing
