// failover vm: the replica, the network that it finds on the replica's own server, and the one
// message that it sends.

#include "base/common/base64.h"
#include "base/common/text_conversion.h"
#include "data/por/walking_route.h"
#include "tests/cli/vm_replication/replication_test.h"

namespace Testing {

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr Common::Guid FailoverVmId = Common::MakeGuid("724667CB-409C-4F4E-85E2-094F4679B837");

class FailoverVm : public ReplicationTest, public testing::WithParamInterface<const char*> {
protected:
  Replication::FailoverRequest Sent(const std::string& options) {
    const Tol::CommandMessage message = SentBy("failover vm " + options + GetParam());
    EXPECT_EQ(message.Command, FailoverVmId);
    return message.Argument ? Replication::FailoverRequest(*message.Argument)
                            : Replication::FailoverRequest();
  }
};

TEST_P(FailoverVm, SendsTheReplicaAndTheNetworkOnItsServer) {
  // Both servers have a network "lan": only that of the replica's server is taken.
  const auto request = Sent(
      "--vmname=web01-replica --vmnetwork=lan --shutdown_source_machine=true "
      "--application_consistent=no");
  EXPECT_THAT(RecordsAskedFor(),
              ElementsAre(ElementsAre(Replica), ElementsAre(Fake::NumberedGuid(3), LanOnEsx2)));
  EXPECT_THAT(TypesListed(), ElementsAre(15u));
  const bool central = std::string_view(GetParam()) != "";
  EXPECT_EQ(CentralCalls(), central ? 3u : 0u);

  EXPECT_EQ(request.GetSource().GetMachineID(), Replica);
  EXPECT_FALSE(request.GetSource().HasHost());
  EXPECT_FALSE(request.HasSourceHostAccess());
  const auto behavior = request.GetBehavior();
  EXPECT_EQ(behavior.GetNetworkName(), u"lan");
  EXPECT_FALSE(behavior.HasPowerOptions() || behavior.HasNewName());
}

TEST_P(FailoverVm, LooksUpOnlyTheReplicaForAnIdAlone) {
  const auto request = Sent(std::string("--vmid=") + ReplicaId);
  EXPECT_THAT(RecordsAskedFor(), ElementsAre(ElementsAre(Replica)));
  EXPECT_THAT(TypesListed(), IsEmpty());
  EXPECT_EQ(request.GetSource().GetMachineID(), Replica);
  EXPECT_TRUE(request.HasBehavior());
  EXPECT_FALSE(request.GetBehavior().HasNetworkName());
}

TEST_P(FailoverVm, RefusesAServiceThatAnswersTheReplicasIdWithTwoMachines) {
  // The replica, and after it another machine that the service gives the same id.
  const auto answerTwice = [](const std::list<Common::Guid>& ids, auto& result) {
    for (const Common::Guid& id : ids) {
      result.push_back(
          {.ID = id,
           .Type = 4,
           .FullPath = u"web01-replica",
           .Parameters = {{u"SourceMachine", u"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71"}}});
      result.push_back({.ID = id, .Type = 4, .FullPath = u"db"});
    }
  };
  Service.Handle(InstanceManagement::InstanceManager::GetList, answerTwice);
  Service.Handle(InstanceManagement::CentralizedInstanceManager::GetInstanceList, answerTwice);
  EXPECT_THAT(Halvcmd(std::string("failover vm --vmid=") + ReplicaId + GetParam()),
              FailedWith(0xb90403, std::string("for '") + ReplicaId +
                                       "' with 2 items: which of them it means is unknown"));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Roads, FailoverVm, testing::ValuesIn(Roads));

class FailoverVmArgument : public ReplicationTest {};

TEST_F(FailoverVmArgument, IsSentByteForByte) {
  const Tol::CommandMessage message =
      SentBy(std::string("failover vm --vmid=") + ReplicaId + " --vmnetwork=lan");
  Por::Blob blob;
  Por::Util::WriteUnitToBlob(*message.Argument, blob);
  // The request with its fields in the order of their names: the configuration with only the
  // network set, the machine with only its id, and no access to the source host.
  EXPECT_EQ(
      Common::Utf16ToUtf8(Common::Base64Encode(blob)),
      "VUNQDRAAAABCAGUAaABhAHYAaQBvAHIAVUNQDRYAAABOAGUAdAB3AG8AcgBrAE4AYQBtAGUAVQ0GAAAAbABhAG4A"
      "RVANDgAAAE4AZQB3AE4AYQBtAGUAVQ0AAAAAVA0GAAAATgBpAGwAVQBFRVANGAAAAFAAbwB3AGUAcgBPAHAAdABp"
      "AG8AbgBzAFVDUA0mAAAAUABvAHcAZQByAE8AZgBmAEIAZQBmAG8AcgBlAFMAdABhAHIAdABVAQFFUA0kAAAAUABv"
      "AHcAZQByAE8AbgBBAGYAdABlAHIARgBpAG4AaQBzAGgAVQEARVQNBAAAAEkAcwBVDW4AAABDAG8AbgBmAGkAZwB1"
      "AHIAYQB0AGkAbwBuAE0AYQBuAGEAZwBlAG0AZQBuAHQAOgA6AFYATQBQAG8AdwBlAHIATQBhAG4AYQBnAGUAbQBl"
      "AG4AdABDAG8AbgBmAGkAZwB1AHIAYQB0AGkAbwBuAEVUDQYAAABOAGkAbABVAEVUDQ4AAABWAGUAcgBzAGkAbwBu"
      "AFUINwAAAAAAAABFRVQNBAAAAEkAcwBVDUQAAABSAGUAcABsAGkAYwBhAHQAaQBvAG4AOgA6AEYAYQBpAGwAbwB2"
      "AGUAcgBDAG8AbgBmAGkAZwB1AHIAYQB0AGkAbwBuAEVFUA0MAAAAUwBvAHUAcgBjAGUAVUNQDQgAAABIAG8AcwB0"
      "AFVDUA0eAAAASABvAHMAdABDAHIAZQBkAGUAbgB0AGkAYQBsAHMAVUNQDRAAAABQAGEAcwBzAHcAbwByAGQAVQ0A"
      "AAAARVANEAAAAFUAcwBlAHIATgBhAG0AZQBVDQAAAABFVA0EAAAASQBzAFUNJgAAAEMAbwBtAG0AbwBuADoAOgBD"
      "AHIAZQBkAGUAbgB0AGkAYQBsAHMARVQNBgAAAE4AaQBsAFUARVQNDgAAAFYAZQByAHMAaQBvAG4AVQgBAAAAAAAA"
      "AEVFUA0MAAAASABvAHMAdABJAFAAVQ0AAAAAVA0GAAAATgBpAGwAVQBFRVQNBAAAAEkAcwBVDTYAAABSAGUAcABs"
      "AGkAYwBhAHQAaQBvAG4AOgA6AEgAbwBzAHQAUABhAHIAYQBtAGUAdABlAHIAcwBFVA0GAAAATgBpAGwAVQBFRVAN"
      "EgAAAE0AYQBjAGgAaQBuAGUASQBEAFUMCPfm1ToptUSG1+j5ChssPUVUDQQAAABJAHMAVQ00AAAAUgBlAHAAbABp"
      "AGMAYQB0AGkAbwBuADoAOgBIAG8AcwB0AGUAZABNAGEAYwBoAGkAbgBlAEVFUA0gAAAAUwBvAHUAcgBjAGUASABv"
      "AHMAdABBAGMAYwBlAHMAcwBVQ1ANHgAAAEMAcgBlAGQAZQBuAHQAaQBhAGwAcwBMAGkAbgBrAFUNAAAAAFQNBgAA"
      "AE4AaQBsAFUARUVQDRYAAABIAG8AcwB0AEEAZABkAHIAZQBzAHMAVQ0AAAAAVA0GAAAATgBpAGwAVQBFRVANKAAA"
      "AEgAbwBzAHQASQBuAGYAcgBhAHMAdAByAHUAYwB0AHUAcgBlAEkARABVDQAAAABUDQYAAABOAGkAbABVAEVFVA0E"
      "AAAASQBzAFUNLgAAAFIAZQBwAGwAaQBjAGEAdABpAG8AbgA6ADoASABvAHMAdABBAGMAYwBlAHMAcwBFVA0GAAAA"
      "TgBpAGwAVQBFRVQNBAAAAEkAcwBVDTgAAABSAGUAcABsAGkAYwBhAHQAaQBvAG4AOgA6AEYAYQBpAGwAbwB2AGUA"
      "cgBSAGUAcQB1AGUAcwB0AEVF");
}

TEST_F(FailoverVmArgument, RefusesWhatItCannotSendAndSendsNothing) {
  Vms.Add({.ID = Fake::NumberedGuid(9), .Type = 4, .FullPath = u"loose"});
  Vms.Add({.ID = Fake::NumberedGuid(10),
           .Type = 15,
           .FullPath = u"dmz",
           .Parameters = {{u"Server", u"B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B"}}});
  const std::string replica = std::string("--vmid=") + ReplicaId;
  const Refusal cases[] = {
      {"--vmid=5E6C1A00-7D2B-4C8E-9F30-000000000009 --vmnetwork=lan", 0x1510019,
       "The specified virtual machine '5E6C1A00-7D2B-4C8E-9F30-000000000009' is not a replica."},
      {replica + " --vmnetwork=dmz", 0x1510019, "Failed to resolve network 'dmz'."},
      {replica + " --vmnetwork=LAN", 0x1510019, "Failed to resolve network 'LAN'."},
      // Quoted as the line shows it, with what it keeps back.
      {replica + " --vmnetwork=x--password=pw", 0x1510019,
       "Failed to resolve network 'x--password=*'."},
      {"--vmid=5E6C1A00-7D2B-4C8E-9F30-0000000000FF --vmnetwork=lan", 0x1510019,
       "Failed to resolve virtual machine '5E6C1A00-7D2B-4C8E-9F30-0000000000FF'."},
      {replica + " --vmname=web01-replica", 0x151200D,
       "Parameters 'vmid, vmname' are mutually exclusive."},
      {"--vmnetwork=lan", 0x1510038, "Parameters 'vmid, vmname, vmconfig' are not defined."},
      {replica + " --shutdown_source_machine=maybe", 0x151201F, "maybe"},
      {replica + " --application_consistent=2", 0x151201F, ""},
      {replica + " --vmstorage=ds1", 0x1510050, "'vmstorage' is not recognized"},
      {"--vmname=web01-Replica", 0x1512014, "Failed to resolve item 'web01-Replica'."},
      // Only a replica is failed over to: not the original.
      {std::string("--vmid=") + Web01Id, 0x1510019,
       std::string("The specified virtual machine '") + Web01Id + "' is not a replica."},
      {"--vmname=web01 --vmnetwork=lan", 0x1510019,
       std::string("The specified virtual machine '") + Web01Id + "' is not a replica."},
  };
  ExpectRefused("failover vm", cases, replica);
}

}  // namespace
}  // namespace Testing
