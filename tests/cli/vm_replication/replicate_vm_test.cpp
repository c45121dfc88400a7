// replicate vm: what it looks up, on an agent and on a management server, and the one message
// that it sends.

#include "tests/cli/vm_replication/replication_test.h"

namespace Testing {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr Common::Guid ReplicateVmId = Common::MakeGuid("D0A1935E-05A7-4A14-B2EE-AA4C56DB3358");

class ReplicateVm : public ReplicationTest, public testing::WithParamInterface<const char*> {
protected:
  Replication::ReplicateRequest Sent(const std::string& options) {
    const Tol::CommandMessage message = SentBy("replicate vm " + options + GetParam());
    EXPECT_EQ(message.Command, ReplicateVmId);
    return message.Argument ? Replication::ReplicateRequest(*message.Argument)
                            : Replication::ReplicateRequest();
  }

  /// Every look-up went to the instance service of the road taken.
  void ExpectOneRoad() {
    const bool central = std::string_view(GetParam()) != "";
    EXPECT_EQ(CentralCalls() != 0, central);
    EXPECT_EQ(Service.GetCalls(InstanceManagement::InstanceManager::GetList).empty(), central);
  }
};

TEST_P(ReplicateVm, SendsTheMachineTheServerAndEverySetting) {
  const auto request = Sent(
      "--vmname=web01 --vmserver_name=esx2.lab --credentials=root,esx-pw --vmresource_pool=gold "
      "--vmprovisioning_mode=THIN --vmstorage=ds1 --vmreplica_name=web01-dr --cbt_mode=off");

  // The machine and its server, the target server by name, the pool by name and then by id.
  EXPECT_THAT(RecordsAskedFor(),
              ElementsAre(ElementsAre(Web01), ElementsAre(Esx1), ElementsAre(Esx1, Esx2),
                          ElementsAre(Gold), ElementsAre(Gold)));
  EXPECT_THAT(TypesListed(), ElementsAre(5u, 10u));
  ExpectOneRoad();

  EXPECT_EQ(request.GetSource().GetMachineID(), Web01);
  EXPECT_EQ(request.GetSource().GetHost().GetHostIP(), u"esx1.lab");
  const auto host = request.GetTargetHost();
  EXPECT_EQ(host.GetHostIP(), u"esx2.lab");
  EXPECT_EQ(host.GetHostCredentials(), (Common::Credentials{u"root", u"esx-pw"}));
  EXPECT_EQ(host.GetHostID(), u"host-31");
  const Replication::NewDestinationSettings settings(request.GetTargetSettings().CloneUnit());
  EXPECT_EQ(settings.GetDataStoreName(), u"ds1");
  EXPECT_EQ(settings.GetNameTemplate(), u"web01-dr");
  EXPECT_EQ(settings.GetResourcePoolID(), u"resgroup-8");
  EXPECT_EQ(settings.GetProvisioningMode(), 1u);
  EXPECT_FALSE(settings.HasNetworkName() || settings.HasHardware());
  const auto behavior = request.GetBehavior();
  EXPECT_EQ(behavior.GetOptions().GetCbtUsage(), 2u);
  EXPECT_FALSE(behavior.HasProxyOptions());
}

TEST_P(ReplicateVm, ReachesTheServerThroughItsVCenter) {
  const auto request = Sent(std::string("--vmid=") + Web01Id + " --vmserver_id=" + Esx2Id +
                            " --vcenter=vc1.lab --credentials=vcadmin,vc-pw");
  const auto host = request.GetTargetHost();
  EXPECT_EQ(host.GetHostIP(), u"vc1.lab");
  EXPECT_EQ(host.GetHostCredentials(), (Common::Credentials{u"vcadmin", u"vc-pw"}));
  EXPECT_EQ(host.GetHostID(), u"host-31");
  ExpectOneRoad();

  // A server that this vCenter does not manage is not found through it.
  EXPECT_THAT(Halvcmd(std::string("replicate vm --vmid=") + Web01Id + " --vmserver_id=" + Esx1Id +
                      " --vcenter=vc1.lab" + GetParam()),
              FailedWith(0x1510019, std::string("Failed to resolve virtual server '") + Esx1Id));
}

TEST_P(ReplicateVm, LeavesTheTargetToTheServiceWithoutAServer) {
  for (const char* vcenter : {"", " --vcenter=vc1.lab --credentials=vcadmin,vc-pw"}) {
    const auto request = Sent(std::string("--vmid=") + Web01Id + vcenter);
    const auto host = request.GetTargetHost();
    EXPECT_FALSE(host.HasHostIP() || host.HasHostCredentials() || host.HasHostID()) << vcenter;
  }
  // Only the machine and its server were looked up.
  EXPECT_THAT(TypesListed(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Roads, ReplicateVm, testing::ValuesIn(Roads));

class ReplicateVmArgument : public ReplicationTest {};

TEST_F(ReplicateVmArgument, LeavesOutWhatIsNotGiven) {
  const Tol::CommandMessage message =
      SentBy(std::string("replicate vm --vmid=") + Web01Id + " --vmserver_name=esx1.lab");
  const Replication::ReplicateRequest request(*message.Argument);
  // Named without credentials, the server is reached with an empty logon.
  EXPECT_EQ(request.GetTargetHost().GetHostCredentials(), (Common::Credentials{u"", u""}));
  const Replication::NewDestinationSettings settings(request.GetTargetSettings().CloneUnit());
  EXPECT_EQ(settings.GetDataStoreName(), u"");
  EXPECT_EQ(settings.GetNameTemplate(), u"");
  EXPECT_FALSE(settings.HasResourcePoolID());
  EXPECT_EQ(settings.GetProvisioningMode(), 0u);
  EXPECT_TRUE(request.GetBehavior().HasOptions());
  EXPECT_FALSE(request.GetBehavior().GetOptions().HasCbtUsage());
}

TEST_F(ReplicateVmArgument, TakesEachKeywordOfTrackingAndProvisioning) {
  const struct {
    const char* Options;
    std::uint32_t CbtUsage;
    std::uint32_t ProvisioningMode;
  } cases[] = {
      {" --cbt_mode=on_if_enabled --vmprovisioning_mode=original_vm", 0, 0},
      {" --cbt_mode=on --vmprovisioning_mode=thin", 1, 1},
      {" --cbt_mode=off --vmprovisioning_mode=Thick", 2, 2},
  };
  for (const auto& [options, usage, provisioning] : cases) {
    const Replication::ReplicateRequest request(
        *SentBy(std::string("replicate vm --vmid=") + Web01Id + options).Argument);
    EXPECT_EQ(request.GetBehavior().GetOptions().GetCbtUsage(), usage) << options;
    EXPECT_EQ(Replication::NewDestinationSettings(request.GetTargetSettings().CloneUnit())
                  .GetProvisioningMode(),
              provisioning)
        << options;
  }
}

TEST_F(ReplicateVmArgument, RefusesWhatItCannotSendAndSendsNothing) {
  const std::string vm = std::string("--vmid=") + Web01Id;
  const Refusal cases[] = {
      {vm + " --cbt_mode=ON", 0x151004A, "Value 'ON' is invalid for parameter 'cbt_mode'."},
      {vm + " --vmprovisioning_mode=thinner", 0x1510019,
       "Value 'thinner' is invalid for parameter 'vmprovisioning_mode'."},
      {vm + " --vmname=web01", 0x151200D, "Parameters 'vmid, vmname' are mutually exclusive."},
      {"--vmserver_name=esx1.lab", 0x1510038,
       "Parameters 'vmid, vmname, vmconfig' are not defined."},
      {vm + " --vmserver_name=esx1.lab --vmserver_id=" + Esx1Id, 0x151200D,
       "Parameters 'vmserver_id, vmserver_name' are mutually exclusive."},
      {vm + " --vmserver_id=esx1.lab", 0x151201F, "esx1.lab"},
      {vm + " --vmnetwork=lan", 0x1510050, "'vmnetwork' is not recognized"},
      {"--vmid=web01", 0x1510055, ""},
      {"--vmname=Web01", 0x1512014, "Failed to resolve item 'Web01'."},
      {vm + " --vmserver_name=esx9", 0x1510019, "Failed to resolve virtual server 'esx9'."},
      {vm + " --vmserver_name=esx1.lab --vmresource_pool=silver", 0x1512014,
       "Failed to resolve item 'silver'."},
      // Each name is quoted as the line shows it, with what it keeps back.
      {vm + " --vmserver_name=x--password=pw", 0x1510019,
       "Failed to resolve virtual server 'x--password=*'."},
      {vm + " --vmserver_name=esx1.lab --vmresource_pool=x--password=pw", 0x1512014,
       "Failed to resolve item 'x--password=*'."},
      {std::string("--vmid=") + Esx1Id, 0x1512014,
       std::string("Failed to resolve item '") + Esx1Id + "'."},
  };
  ExpectRefused("replicate vm", cases, vm);
}

TEST_F(ReplicateVmArgument, ShowsNoPasswordAnywhere) {
  const auto messages =
      SentWithPasswords(std::string("replicate vm --vmid=") + Web01Id + " --vmserver_id=" + Esx2Id);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(
      Replication::ReplicateRequest(*messages[0].Argument).GetTargetHost().GetHostCredentials(),
      (Common::Credentials{u"root", u"esx-s3cret"}));
  EXPECT_EQ(
      Replication::ReplicateRequest(*messages[1].Argument).GetTargetHost().GetHostCredentials(),
      (Common::Credentials{u"vcadmin", u"vc-s3cret"}));
}

}  // namespace
}  // namespace Testing
