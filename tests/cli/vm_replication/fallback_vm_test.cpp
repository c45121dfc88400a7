// fallback vm: back where the original machine was, or to a place of the user's choice, and the
// one message that it sends.

#include "tests/cli/vm_replication/replication_test.h"

namespace Testing {
namespace {

using testing::ElementsAre;

constexpr Common::Guid FallbackVmId = Common::MakeGuid("B30E4F88-8FBF-4EA7-82AF-B16FA391A307");

Replication::FallbackRequest RequestOf(const Tol::CommandMessage& message) {
  return message.Argument ? Replication::FallbackRequest(*message.Argument)
                          : Replication::FallbackRequest();
}

/// The one action of the request.
Replication::Fallback ActionOf(const Replication::FallbackRequest& request) {
  const auto actions = request.GetActions();
  EXPECT_EQ(actions.size(), 1u);
  return actions.empty() ? Replication::Fallback() : actions.front();
}

Replication::NewDestinationSettings SettingsOf(const Replication::Fallback& action) {
  return Replication::NewDestinationSettings(action.GetTargetSettings().CloneUnit());
}

class FallbackVm : public ReplicationTest, public testing::WithParamInterface<const char*> {
protected:
  Replication::FallbackRequest Sent(const std::string& options) {
    const Tol::CommandMessage message = SentBy("fallback vm " + options + GetParam());
    EXPECT_EQ(message.Command, FallbackVmId);
    return RequestOf(message);
  }
};

TEST_P(FallbackVm, GoesBackWhereTheOriginalWas) {
  // Neither a provisioning mode nor a vCenter chooses a place, so neither is sent.
  for (const char* unread : {"", " --vmprovisioning_mode=thin --vcenter=vc1.lab"}) {
    const auto request = Sent(std::string("--vmname=web01-replica") + unread);
    EXPECT_TRUE(request.GetOriginalLocation()) << unread;
    const auto action = ActionOf(request);
    EXPECT_EQ(action.GetSource().GetMachineID(), Replica);
    EXPECT_EQ(action.GetSource().GetHost().GetHostIP(), u"esx2.lab");
    EXPECT_FALSE(action.HasTargetHost() || action.HasTargetSettings()) << unread;
    const auto behavior = request.GetBehavior();
    EXPECT_FALSE(behavior.GetSaveChangesToOriginalVM());
    const auto power = behavior.GetOptions().GetVMPowerManagement();
    EXPECT_TRUE(power.PowerOffBeforeStart);
    EXPECT_FALSE(power.PowerOnAfterFinish);
  }
  // The replica, looked up once, and its server, each time.
  EXPECT_THAT(RecordsAskedFor(), ElementsAre(ElementsAre(Replica), ElementsAre(Esx2),
                                             ElementsAre(Replica), ElementsAre(Esx2)));
  EXPECT_EQ(CentralCalls(), std::string_view(GetParam()) != "" ? 4u : 0u);
}

TEST_P(FallbackVm, SendsThePlaceThatIsGiven) {
  const auto request =
      Sent(std::string("--vmid=") + ReplicaId +
           " --apply_changes --start_after_recovery --vmstorage=ds1 --vmserver_name=esx1.lab "
           "--credentials=root,esx-pw --target_name=web01-back --vmresource_pool=gold "
           "--vmprovisioning_mode=Thick --application_consistent=yes");
  EXPECT_THAT(RecordsAskedFor(),
              ElementsAre(ElementsAre(Replica), ElementsAre(Esx2), ElementsAre(Esx1, Esx2),
                          ElementsAre(Gold), ElementsAre(Gold)));
  EXPECT_THAT(TypesListed(), ElementsAre(5u, 10u));

  EXPECT_FALSE(request.GetOriginalLocation());
  const auto action = ActionOf(request);
  EXPECT_EQ(action.GetSource().GetMachineID(), Replica);
  const auto host = action.GetTargetHost();
  EXPECT_EQ(host.GetHostIP(), u"esx1.lab");
  EXPECT_EQ(host.GetHostCredentials(), (Common::Credentials{u"root", u"esx-pw"}));
  EXPECT_EQ(host.GetHostID(), u"host-12");
  const auto settings = SettingsOf(action);
  EXPECT_EQ(settings.GetDataStoreName(), u"ds1");
  EXPECT_EQ(settings.GetNameTemplate(), u"web01-back");
  EXPECT_EQ(settings.GetResourcePoolID(), u"resgroup-8");
  EXPECT_EQ(settings.GetProvisioningMode(), 2u);
  EXPECT_FALSE(settings.HasNetworkName() || settings.HasHardware());
  const auto behavior = request.GetBehavior();
  EXPECT_TRUE(behavior.GetSaveChangesToOriginalVM());
  EXPECT_TRUE(behavior.GetOptions().GetVMPowerManagement().PowerOffBeforeStart);
  EXPECT_TRUE(behavior.GetOptions().GetVMPowerManagement().PowerOnAfterFinish);
}

TEST_P(FallbackVm, ReachesTheServerThroughItsVCenter) {
  const auto host = ActionOf(Sent(std::string("--vmid=") + ReplicaId + " --vmserver_id=" + Esx2Id +
                                  " --vcenter=vc1.lab --credentials=vcadmin,vc-pw"))
                        .GetTargetHost();
  EXPECT_EQ(host.GetHostIP(), u"vc1.lab");
  EXPECT_EQ(host.GetHostCredentials(), (Common::Credentials{u"vcadmin", u"vc-pw"}));
  EXPECT_EQ(host.GetHostID(), u"host-31");
}

INSTANTIATE_TEST_SUITE_P(Roads, FallbackVm, testing::ValuesIn(Roads));

class FallbackVmArgument : public ReplicationTest {};

TEST_F(FallbackVmArgument, FillsAPlaceThatIsOnlyPartlyGiven) {
  const std::string replica = std::string("fallback vm --vmid=") + ReplicaId;
  // A place of the user's, named after the original machine.
  for (const char* given : {" --vmstorage=ds1"}) {
    const auto request = RequestOf(SentBy(replica + given));
    EXPECT_FALSE(request.GetOriginalLocation()) << given;
    const auto action = ActionOf(request);
    // Without a server the host is left to the service.
    const auto host = action.GetTargetHost();
    EXPECT_FALSE(host.HasHostIP() || host.HasHostCredentials() || host.HasHostID()) << given;
    const auto settings = SettingsOf(action);
    EXPECT_EQ(settings.GetNameTemplate(), u"[Original Machine Name]") << given;
    EXPECT_EQ(settings.GetResourcePoolID(), u"") << given;
    EXPECT_EQ(settings.GetProvisioningMode(), 0u) << given;
  }
  EXPECT_EQ(
      SettingsOf(ActionOf(RequestOf(SentBy(replica + " --vmstorage=ds1")))).GetDataStoreName(),
      u"ds1");
  EXPECT_FALSE(RequestOf(SentBy(replica + " --apply_changes=off"))
                   .GetBehavior()
                   .GetSaveChangesToOriginalVM());
}

TEST_F(FallbackVmArgument, RefusesWhatItCannotSendAndSendsNothing) {
  const std::string replica = std::string("--vmid=") + ReplicaId;
  const Refusal cases[] = {
      {replica + " --vmserver_name=esx1.lab --vmserver_id=" + Esx1Id, 0x151200D,
       "Parameters 'vmserver_id, vmserver_name' are mutually exclusive."},
      {replica + " --vmserver_id=esx1", 0x151201F, "esx1"},
      {replica + " --vmstorage=ds1 --vmprovisioning_mode=thinner", 0x1510019,
       "Value 'thinner' is invalid for parameter 'vmprovisioning_mode'."},
      {replica + " --vmresource_pool=silver", 0x1512014, "Failed to resolve item 'silver'."},
      {replica + " --vmserver_name=esx9", 0x1510019, "Failed to resolve virtual server 'esx9'."},
      {replica + " --vmserver_id=" + Esx1Id + " --vcenter=vc1.lab", 0x1510019,
       std::string("Failed to resolve virtual server '") + Esx1Id + "'."},
      {replica + " --apply_changes=yes", 0x151201F, ""},
      {replica + " --application_consistent=maybe", 0x151201F, "maybe"},
      {replica + " --vmnetwork=lan", 0x1510050, "'vmnetwork' is not recognized"},
      {"--vmstorage=ds1", 0x1510038, "Parameters 'vmid, vmname, vmconfig' are not defined."},
      // Checked, although it chooses no place.
      {replica + " --vmprovisioning_mode=bogus", 0x1510019,
       "Value 'bogus' is invalid for parameter 'vmprovisioning_mode'."},
      // Only a replica falls back: not the original, nor a server.
      {std::string("--vmid=") + Web01Id, 0x1510019,
       std::string("The specified virtual machine '") + Web01Id + "' is not a replica."},
      {"--vmname=web01", 0x1510019,
       std::string("The specified virtual machine '") + Web01Id + "' is not a replica."},
      {std::string("--vmid=") + Esx1Id, 0x1510019,
       std::string("The specified virtual machine '") + Esx1Id + "' is not a replica."},
  };
  ExpectRefused("fallback vm", cases, replica);
}

TEST_F(FallbackVmArgument, ShowsNoPasswordAnywhere) {
  const auto messages = SentWithPasswords(std::string("fallback vm --vmid=") + ReplicaId +
                                          " --vmserver_id=" + Esx2Id);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(ActionOf(RequestOf(messages[0])).GetTargetHost().GetHostCredentials(),
            (Common::Credentials{u"root", u"esx-s3cret"}));
  EXPECT_EQ(ActionOf(RequestOf(messages[1])).GetTargetHost().GetHostCredentials(),
            (Common::Credentials{u"vcadmin", u"vc-s3cret"}));
}

}  // namespace
}  // namespace Testing
