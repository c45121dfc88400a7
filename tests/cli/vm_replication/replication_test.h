#pragma once

#include <list>
#include <span>
#include <string>
#include <vector>

#include "interfaces/centralized_instance.h"
#include "interfaces/instance.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"
#include "tests/support/fake_service/vms/vm_items.h"
#include "types/replication.h"

// A small virtual infrastructure for the commands that replicate, fail over and fall back: a
// machine on one server, its replica on a server that a vCenter manages, a resource pool and a
// network of one name on each server.

namespace Testing {

inline constexpr char Web01Id[] = "7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71";
inline constexpr char ReplicaId[] = "D5E6F708-293A-44B5-86D7-E8F90A1B2C3D";
inline constexpr char Esx1Id[] = "B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B";
inline constexpr char Esx2Id[] = "C4D5E6F7-1829-43A4-B5C6-D7E8F90A1B2C";
inline constexpr Common::Guid Web01 = Common::MakeGuid(Web01Id);
inline constexpr Common::Guid Replica = Common::MakeGuid(ReplicaId);
inline constexpr Common::Guid Esx1 = Common::MakeGuid(Esx1Id);
inline constexpr Common::Guid Esx2 = Common::MakeGuid(Esx2Id);
inline constexpr Common::Guid Gold = Common::MakeGuid("5E6C1A00-7D2B-4C8E-9F30-000000000001");
inline constexpr Common::Guid LanOnEsx2 = Common::MakeGuid("5E6C1A00-7D2B-4C8E-9F30-000000000002");

/// A line that is refused before anything is sent.
struct Refusal {
  std::string Options;
  Common::ErrorCode Code;
  std::string Text;
};

/// The two roads: an agent's own instance list, and a management server's central one.
inline constexpr const char* Roads[] = {"", " --service=hms"};

class ReplicationTest : public CliTest {
protected:
  ReplicationTest() {
    // Names resolve through the tree of machines, ids and places through the instances.
    const auto esx1 = Fake::AddVmServer(Tree, u"S-1", u"esx1.lab");
    Fake::AddVmOn(Tree, esx1, u"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71", u"web01");
    const auto esx2 = Fake::AddVmServer(Tree, u"S-2", u"esx2.lab");
    Fake::AddVmOn(Tree, esx2, u"D5E6F708-293A-44B5-86D7-E8F90A1B2C3D", u"web01-replica");

    Vms.Add({.ID = Web01,
             .Type = 4,
             .FullPath = u"web01",
             .Parameters = {{u"Server", u"b3c4d5e6-0718-4293-a4b5-c6d7e8f90a1b"}}});
    Vms.Add(
        {.ID = Esx1, .Type = 5, .FullPath = u"esx1.lab", .Parameters = {{u"VSHost", u"host-12"}}});
    Vms.Add({.ID = Esx2,
             .Type = 5,
             .FullPath = u"esx2.lab",
             .Parameters = {{u"VSHost", u"host-31"}, {u"VirtualCenterIP", u"vc1.lab"}}});
    Vms.Add({.ID = Replica,
             .Type = 4,
             .FullPath = u"web01-replica",
             .Parameters = {{u"Server", u"C4D5E6F7-1829-43A4-B5C6-D7E8F90A1B2C"},
                            {u"SourceMachine", u"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71"}}});
    Vms.Add({.ID = Gold,
             .Type = 10,
             .FullPath = u"gold",
             .Parameters = {{u"InfrastructuralId", u"resgroup-8"}}});
    Vms.Add({.ID = Fake::NumberedGuid(3),
             .Type = 15,
             .FullPath = u"lan",
             .Parameters = {{u"Server", u"B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B"}}});
    Vms.Add({.ID = LanOnEsx2,
             .Type = 15,
             .FullPath = u"lan",
             .Parameters = {{u"Server", u"C4D5E6F7-1829-43A4-B5C6-D7E8F90A1B2C"}}});
  }

  /// The one message that the line sent, having printed nothing but the time that it took.
  Tol::CommandMessage SentBy(const std::string& line, const Launch& launch = {}) {
    const std::size_t before = Work.GetMessages().size();
    const RunResult run = Halvcmd(line, launch);
    EXPECT_THAT(run, Succeeded()) << line;
    EXPECT_THAT(run.Out, testing::MatchesRegex("\nTotal time: [0-9:]+\n")) << line;
    const auto messages = Work.GetMessages();
    EXPECT_EQ(messages.size(), before + 1) << line;
    return messages.empty() ? Tol::CommandMessage() : messages.back();
  }

  /// The ids of each request for instance records, on whichever road they came.
  std::vector<std::list<Common::Guid>> RecordsAskedFor() {
    std::vector<std::list<Common::Guid>> asked;
    for (const auto& call : Service.GetCalls(InstanceManagement::InstanceManager::GetList))
      asked.push_back(std::get<0>(call));
    for (const auto& call :
         Service.GetCalls(InstanceManagement::CentralizedInstanceManager::GetInstanceList))
      asked.push_back(std::get<0>(call));
    return asked;
  }

  /// The types whose ids were asked for, on whichever road.
  std::vector<std::uint32_t> TypesListed() {
    std::vector<std::uint32_t> types;
    for (const auto& call :
         Service.GetCalls(InstanceManagement::InstanceManager::GetInstancesOfType))
      types.push_back(std::get<0>(call));
    for (const auto& call :
         Service.GetCalls(InstanceManagement::CentralizedInstanceManager::GetInstanceIDList))
      types.push_back(std::get<0>(call).Type);
    return types;
  }

  /// How many requests went to the management server's central list.
  std::size_t CentralCalls() {
    namespace CentralizedInstanceManager = InstanceManagement::CentralizedInstanceManager;
    return Service.GetCalls(CentralizedInstanceManager::GetInstanceList).size() +
           Service.GetCalls(CentralizedInstanceManager::GetInstanceIDList).size();
  }

  /// Each line of the command fails as the case says, and no message goes out; then a message
  /// that the service fails ends `valid` with the service's error.
  void ExpectRefused(const std::string& command, std::span<const Refusal> cases,
                     const std::string& valid) {
    for (const auto& [options, code, text] : cases)
      EXPECT_THAT(Halvcmd(command + " " + options), FailedWith(code, text)) << options;
    EXPECT_THAT(Work.GetMessages(), testing::IsEmpty());
    Work.FailEach(Common::Error(0x40011, u"The service is busy."));
    EXPECT_THAT(Halvcmd(command + " " + valid), FailedWith(0x40011, "The service is busy."));
  }

  /// Runs the line, which ends in a server, with the server's password "esx-s3cret" and then with
  /// the vCenter's "vc-s3cret" from a file, tracing all and logging: no password is shown. Gives
  /// the two messages.
  std::vector<Tol::CommandMessage> SentWithPasswords(const std::string& line) {
    Folder.Write("params", "--vcenter=vc1.lab\n--credentials=vcadmin,vc-s3cret\n");
    const Launch traced{.Environment = {{"HALVANE_TRACE", "debug"}}};
    for (const std::string vcenter : {"", " -f=params"}) {
      Folder.Write("log", "");
      const RunResult run =
          Halvcmd(line + " --credentials=root,esx-s3cret --log=log --progress" + vcenter, traced);
      EXPECT_EQ(run.Status, 0) << run.Err;
      EXPECT_THAT(run.Err, testing::HasSubstr("HostCredentials")) << "the argument is traced";
      EXPECT_THAT(run.Out + run.Err + Folder.Read("log"),
                  testing::Not(testing::HasSubstr("s3cret")))
          << vcenter;
    }
    return Work.GetMessages();
  }

  Fake::ItemTree Tree{Model};
  Fake::VirtualInfrastructure Vms{Service};
};

}  // namespace Testing
