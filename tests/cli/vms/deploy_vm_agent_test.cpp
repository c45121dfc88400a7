#include <map>

#include "base/common/base64.h"
#include "base/common/text_conversion.h"
#include "data/por/walking_route.h"
#include "data/schema/unit_conversion.h"
#include "interfaces/machine.h"
#include "interfaces/vmware.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/vms/vmware_inventory.h"
#include "types/vmware.h"

namespace Testing {
namespace {

using namespace VMwareManagement;
using AccessManagement::Logon;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

const auto DeployVmAgentId = Common::MakeGuid("F09D5E4C-FB9A-46C4-B253-CB2799F1B379");

const std::string Deploy = "deploy vm_agent --service=hms ";
const std::string ToHost = Deploy + "--vsphere_address=esx9.lab --vmhost=esx9.lab ";

HostInfo Host(std::u16string name) {
  return {.Host = std::move(name), .Type = u"ESXi"};
}

/// The first appliance of a message.
DeployApplianceParameters ApplianceOf(const Tol::CommandMessage& message) {
  return AddApplianceParameters(Por::Unit(*message.Argument)).GetAppliances().at(0);
}

ClusterInfo Cluster(std::u16string name) {
  return {.Name = std::move(name), .Hosts = {Host(u"esx7.lab")}};
}

class DeployVmAgent : public CliTest {
protected:
  DeployVmAgent() {
    Inventory.AddVCenter({.Host = u"vc1.lab", .User = u"admin"}, {Host(u"esx1.lab")},
                         {Cluster(u"prod")});
    Inventory.AddVCenter({.Host = u"vc2.lab", .User = u"admin"}, {Host(u"esx2.lab")});
  }

  Tol::CommandMessage OnlyMessage() const {
    const auto messages = Work.GetMessages();
    EXPECT_THAT(messages, SizeIs(1));
    EXPECT_EQ(messages.at(0).Command, DeployVmAgentId);
    return messages.at(0);
  }

  AddApplianceParameters OnlyArgument() const {
    return AddApplianceParameters(Por::Unit(*OnlyMessage().Argument));
  }

  /// The one appliance of the one message, as a tree that shows where it differs.
  Por::Unit OnlyAppliance() const {
    const auto appliances = OnlyArgument().GetAppliances();
    EXPECT_THAT(appliances, SizeIs(1));
    return Por::Serialization::SerializeToUnit(appliances.at(0));
  }

  Fake::VMwareInventory Inventory{Service};
};

Por::Unit Expected(const DeployApplianceParameters& appliance) {
  return Por::Serialization::SerializeToUnit(appliance);
}

TEST_F(DeployVmAgent, SendsOneApplianceMadeOfEveryOption) {
  const auto run = Halvcmd(Deploy +
                           "--vsphere_address=vc1.lab --credentials=admin,pw1 --vmhost=esx3.lab "
                           "--vmconnection_credentials=agent,pw2 --vmstorage=ds1 "
                           "'--vmnetwork=VM Network' --vmname=agent1 --vmdrs=true --vmha=FALSE "
                           "--vmnic=VMXNET3 --mac_address=00:50:56:8c:00:00 "
                           "--ip_address=10.0.0.10 --subnet_mask=255.255.255.0 --gateway=10.0.0.1 "
                           "--dns=10.0.0.2,10.0.0.3 --dns_suffix=example.com --wins=10.0.0.4");

  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, testing::MatchesRegex("\nTotal time: [0-9:]+\n"));
  // A given host needs no look-up.
  EXPECT_THAT(Service.GetCalls(VMwareManager::GetVCenters), IsEmpty());
  EXPECT_THAT(Service.GetCalls(VMwareManager::GetComputeResources), IsEmpty());
  EXPECT_THAT(Service.GetCalls(MachineManagement::CentralizedMachineManager::GetMachineList),
              IsEmpty());
  const AddApplianceParameters argument = OnlyArgument();
  EXPECT_EQ(argument.GetRegistrationAddress(), u"localhost");
  EXPECT_EQ(argument.GetAccessToken(), u"");
  EXPECT_EQ(OnlyAppliance(),
            Expected({.Host = u"vc1.lab",
                      .HostCredentials = Logon{u"admin", u"pw1"},
                      .Storage = u"ds1",
                      .Network = u"VM Network",
                      .ServiceCredentials = Logon{u"agent", u"pw2"},
                      .Name = u"agent1",
                      .ComputeResource = u"esx3.lab",
                      .NetworkSettings = NetworkInterfaceSettings{.Autoconf = false,
                                                                  .IP = "10.0.0.10",
                                                                  .Subnet = "255.255.255.0",
                                                                  .Routers = {"10.0.0.1"},
                                                                  .Dns = {"10.0.0.2", "10.0.0.3"},
                                                                  .Wins = {"10.0.0.4"},
                                                                  .Domain = "example.com"},
                      .MacAddress = "00:50:56:8c:00:00",
                      .NicType = 3,
                      .EnableDrs = true,
                      .EnableHA = false}));
}

TEST_F(DeployVmAgent, SendsItsArgumentInTheseBytes) {
  EXPECT_THAT(Halvcmd(ToHost + "--credentials=admin,pw1"), Succeeded());
  Por::Blob blob;
  Por::Util::WriteUnitToBlob(*OnlyMessage().Argument, blob);
  // Its token and address, then the appliance: the server and its logon in clear, the empty
  // agent password obscured, each optional that is not given null, no MAC address.
  EXPECT_EQ(
      Common::Utf16ToUtf8(Common::Base64Encode(blob)),
      "VUNQDRYAAABBAGMAYwBlAHMAcwBUAG8AawBlAG4AVQ0AAAAARVANFAAAAEEAcABwAGwAaQBhAG4AYwBlAHMAVUFV"
      "Q1ANGgAAAEEAZwBlAG4AdABQAGEAcwBzAHcAbwByAGQAVQ1AAAAAYwBxAHoAbQBvAHcAbgBLADYAYgArADMAaAB2"
      "ADcARQB5AEwAZABuAEQAKwAyAEgAcwAxAEQANgBqAHcAPQA9AFQNEAAAAE8AYgBzAGMAdQByAGUAZABVAEVFUA0e"
      "AAAAQwBvAG0AcAB1AHQAZQBSAGUAcwBvAHUAcgBjAGUAVQ0QAAAAZQBzAHgAOQAuAGwAYQBiAEVQDRIAAABFAG4A"
      "YQBiAGwAZQBEAHIAcwBVAFQNFAAAAEkAcwBPAHAAdABpAG8AbgBhAGwAVQ0aAAAAbwBwAHQAaQBvAG4AYQBsAF8A"
      "dAB5AHAAZQBFVA0OAAAAaQBzAF8AbgB1AGwAbABVAQFFRVANEAAAAEUAbgBhAGIAbABlAEgAQQBVAFQNFAAAAEkA"
      "cwBPAHAAdABpAG8AbgBhAGwAVQ0aAAAAbwBwAHQAaQBvAG4AYQBsAF8AdAB5AHAAZQBFVA0OAAAAaQBzAF8AbgB1"
      "AGwAbABVAQFFRVANEAAAAEYAbwBsAGQAZQByAEkARABVAFQNFAAAAEkAcwBPAHAAdABpAG8AbgBhAGwAVQ0aAAAA"
      "bwBwAHQAaQBvAG4AYQBsAF8AdAB5AHAAZQBFVA0OAAAAaQBzAF8AbgB1AGwAbABVAQFFRVANCAAAAEgAbwBzAHQA"
      "VQ0QAAAAZQBzAHgAOQAuAGwAYQBiAEVQDR4AAABIAG8AcwB0AEMAcgBlAGQAZQBuAHQAaQBhAGwAcwBVQ1ANEAAA"
      "AFAAYQBzAHMAdwBvAHIAZABVDQYAAABwAHcAMQBFUA0QAAAAVQBzAGUAcgBOAGEAbQBlAFUNCgAAAGEAZABtAGkA"
      "bgBFVA0EAAAASQBzAFUNLgAAAEEAYwBjAGUAcwBzAE0AYQBuAGEAZwBlAG0AZQBuAHQAOgA6AEwAbwBnAG8AbgBF"
      "VA0UAAAASQBzAE8AcAB0AGkAbwBuAGEAbABVDRoAAABvAHAAdABpAG8AbgBhAGwAXwB0AHkAcABlAEVUDQ4AAABW"
      "AGUAcgBzAGkAbwBuAFUIAQAAAAAAAABFVA0OAAAAaQBzAF8AbgB1AGwAbABVAQBFRVANFAAAAE0AYQBjAEEAZABk"
      "AHIAZQBzAHMAVQ0AAAAARVANCAAAAE4AYQBtAGUAVQBUDRQAAABJAHMATwBwAHQAaQBvAG4AYQBsAFUNGgAAAG8A"
      "cAB0AGkAbwBuAGEAbABfAHQAeQBwAGUARVQNDgAAAGkAcwBfAG4AdQBsAGwAVQEBRUVQDQ4AAABOAGUAdAB3AG8A"
      "cgBrAFUAVA0UAAAASQBzAE8AcAB0AGkAbwBuAGEAbABVDRoAAABvAHAAdABpAG8AbgBhAGwAXwB0AHkAcABlAEVU"
      "DQ4AAABpAHMAXwBuAHUAbABsAFUBAUVFUA0eAAAATgBlAHQAdwBvAHIAawBTAGUAdAB0AGkAbgBnAHMAVQBUDRQA"
      "AABJAHMATwBwAHQAaQBvAG4AYQBsAFUNGgAAAG8AcAB0AGkAbwBuAGEAbABfAHQAeQBwAGUARVQNDgAAAGkAcwBf"
      "AG4AdQBsAGwAVQEBRUVQDQ4AAABOAGkAYwBUAHkAcABlAFUAVA0UAAAASQBzAE8AcAB0AGkAbwBuAGEAbABVDRoA"
      "AABvAHAAdABpAG8AbgBhAGwAXwB0AHkAcABlAEVUDQ4AAABpAHMAXwBuAHUAbABsAFUBAUVFUA0aAAAAUABvAHMA"
      "aQB4AFQAaQBtAGUAWgBvAG4AZQBVAFQNFAAAAEkAcwBPAHAAdABpAG8AbgBhAGwAVQ0aAAAAbwBwAHQAaQBvAG4A"
      "YQBsAF8AdAB5AHAAZQBFVA0OAAAAaQBzAF8AbgB1AGwAbABVAQFFRVANHAAAAFIAZQBzAG8AdQByAGMAZQBQAG8A"
      "bwBsAEkARABVAFQNFAAAAEkAcwBPAHAAdABpAG8AbgBhAGwAVQ0aAAAAbwBwAHQAaQBvAG4AYQBsAF8AdAB5AHAA"
      "ZQBFVA0OAAAAaQBzAF8AbgB1AGwAbABVAQFFRVANGAAAAFIAbwBvAHQAUABhAHMAcwB3AG8AcgBkAFUAVA0UAAAA"
      "SQBzAE8AcAB0AGkAbwBuAGEAbABVDRoAAABvAHAAdABpAG8AbgBhAGwAXwB0AHkAcABlAEVUDQ4AAABpAHMAXwBu"
      "AHUAbABsAFUBAUVFUA0kAAAAUwBlAHIAdgBpAGMAZQBDAHIAZQBkAGUAbgB0AGkAYQBsAHMAVQBUDRQAAABJAHMA"
      "TwBwAHQAaQBvAG4AYQBsAFUNGgAAAG8AcAB0AGkAbwBuAGEAbABfAHQAeQBwAGUARVQNDgAAAGkAcwBfAG4AdQBs"
      "AGwAVQEBRUVQDQ4AAABTAHQAbwByAGEAZwBlAFUAVA0UAAAASQBzAE8AcAB0AGkAbwBuAGEAbABVDRoAAABvAHAA"
      "dABpAG8AbgBhAGwAXwB0AHkAcABlAEVUDQ4AAABpAHMAXwBuAHUAbABsAFUBAUVFVA0EAAAASQBzAFUNVgAAAFYA"
      "TQB3AGEAcgBlAE0AYQBuAGEAZwBlAG0AZQBuAHQAOgA6AEQAZQBwAGwAbwB5AEEAcABwAGwAaQBhAG4AYwBlAFAA"
      "YQByAGEAbQBlAHQAZQByAHMARVQNDgAAAFYAZQByAHMAaQBvAG4AVQgKAAAAAAAAAEVFVA0WAAAASQBzAEMAbwBu"
      "AHQAYQBpAG4AZQByAFUNDAAAAHYAZQBjAHQAbwByAEVFUA0mAAAAUgBlAGcAaQBzAHQAcgBhAHQAaQBvAG4AQQBk"
      "AGQAcgBlAHMAcwBVDRIAAABsAG8AYwBhAGwAaABvAHMAdABFVA0EAAAASQBzAFUNUAAAAFYATQB3AGEAcgBlAE0A"
      "YQBuAGEAZwBlAG0AZQBuAHQAOgA6AEEAZABkAEEAcABwAGwAaQBhAG4AYwBlAFAAYQByAGEAbQBlAHQAZQByAHMA"
      "RUU=");
}

TEST_F(DeployVmAgent, LeavesOutWhatIsNotGiven) {
  EXPECT_THAT(Halvcmd(ToHost + "--subnet_mask=255.0.0.0 --gateway=10.0.0.1 "
                               "--dns=10.0.0.2 --dns_suffix=lab --wins=10.0.0.4"),
              Succeeded());
  EXPECT_EQ(OnlyAppliance(), Expected({.Host = u"esx9.lab", .ComputeResource = u"esx9.lab"}));
}

TEST_F(DeployVmAgent, TakesAnAddressAloneAsTheNetworkSettings) {
  EXPECT_THAT(Halvcmd(ToHost + "--ip_address=10.0.0.10"), Succeeded());
  EXPECT_EQ(OnlyAppliance(),
            Expected({.Host = u"esx9.lab",
                      .ComputeResource = u"esx9.lab",
                      .NetworkSettings = NetworkInterfaceSettings{.IP = "10.0.0.10"}}));
}

TEST_F(DeployVmAgent, NumbersTheNetworkCard) {
  for (const auto& [word, number] : std::map<std::string, std::uint32_t>{{"E1000", 0},
                                                                         {"vmxnet", 1},
                                                                         {"VmXnet2", 2},
                                                                         {"flexible", 4},
                                                                         {"Vrdma", 5},
                                                                         {"e1000E", 6}}) {
    EXPECT_THAT(Halvcmd(ToHost + "--vmnic=" + word), Succeeded());
    EXPECT_EQ(ApplianceOf(Work.GetMessages().back()).NicType, number) << word;
  }

  EXPECT_THAT(Halvcmd(Deploy + "--vmnic=pcnet32"), FailedWith(0x151201F, "'pcnet32'"));
  EXPECT_THAT(Halvcmd(ToHost + "--vm_name=agent"), FailedWith(0x1510050, "vm_name"));
  EXPECT_THAT(Service.GetCalls(VMwareManager::GetVCenters), IsEmpty());
  EXPECT_THAT(Work.GetMessages(), SizeIs(6));
}

TEST_F(DeployVmAgent, TakesTheFirstRegisteredServerAndItsFirstHost) {
  EXPECT_THAT(Halvcmd(Deploy + "--credentials=admin,pw1"), Succeeded());

  EXPECT_THAT(Service.GetCalls(VMwareManager::GetVCenters), SizeIs(1));
  const auto managed = Service.GetCalls(VMwareManager::GetManagedResources);
  ASSERT_THAT(managed, SizeIs(1));
  EXPECT_EQ(std::get<0>(managed[0]), u"vc1.lab");
  EXPECT_THAT(Service.GetCalls(VMwareManager::GetComputeResources), IsEmpty());
  EXPECT_EQ(OnlyAppliance(), Expected({.Host = u"vc1.lab",
                                       .HostCredentials = Logon{u"admin", u"pw1"},
                                       .ComputeResource = u"esx1.lab"}));
}

TEST_F(DeployVmAgent, AsksAGivenServerWithTheLogonGiven) {
  Inventory.AddComputeResources(u"vc5.lab", {u"root", u"pw5"}, {}, {Cluster(u"edge")});
  Inventory.AddComputeResources(u"esx6.lab", {}, {Host(u"esx6.lab")}, {Cluster(u"edge")});

  EXPECT_THAT(Halvcmd(Deploy + "--vsphere_address=vc5.lab --credentials=root,pw5"), Succeeded());
  EXPECT_THAT(Halvcmd(Deploy + "--vsphere_address=esx6.lab"), Succeeded());

  EXPECT_THAT(Service.GetCalls(VMwareManager::GetVCenters), IsEmpty());
  const auto asked = Service.GetCalls(VMwareManager::GetComputeResources);
  ASSERT_THAT(asked, SizeIs(2));
  EXPECT_EQ(std::get<0>(asked[0]), u"vc5.lab");
  EXPECT_EQ(std::get<1>(asked[0]), (Logon{u"root", u"pw5"}));
  EXPECT_EQ(std::get<0>(asked[1]), u"esx6.lab");
  EXPECT_EQ(std::get<1>(asked[1]), Logon{});
  const auto messages = Work.GetMessages();
  ASSERT_THAT(messages, SizeIs(2));
  EXPECT_EQ(ApplianceOf(messages[0]).ComputeResource, u"edge");
  EXPECT_EQ(ApplianceOf(messages[1]).ComputeResource, u"esx6.lab");
}

TEST_F(DeployVmAgent, FailsWithoutAServerOrAHostToDeployTo) {
  Inventory.AddComputeResources(u"bare.lab", {}, {});
  EXPECT_THAT(Halvcmd(Deploy + "--vsphere_address=bare.lab"),
              FailedWith(0x1512010, "Parameter 'vmhost' is not defined."));
  EXPECT_THAT(Halvcmd(Deploy + "--vsphere_address=nowhere.lab"),
              FailedWith(Fake::VMwareInventory::UnknownHostCode, "No such host: nowhere.lab"));

  Service.Succeed(VMwareManager::GetVCenters);
  EXPECT_THAT(Halvcmd(Deploy + "--vmhost=esx1.lab"),
              FailedWith(0x1512010, "Parameter 'vsphere_address' is not defined."));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

// The server deploys the appliance itself: a machine that --address names would be ignored.
TEST_F(DeployVmAgent, RefusesAnAddressAndSendsNothing) {
  EXPECT_THAT(Halvcmd(ToHost + "--address=alpha"), FailedWith(0x1510050));
  EXPECT_THAT(Service.GetCalls(MachineManagement::CentralizedMachineManager::GetMachineList),
              IsEmpty());
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(DeployVmAgent, FailsWithTheDeployment) {
  Work.FailEach(Common::Error(0x40011, u"The host refuses the appliance."));
  EXPECT_THAT(Halvcmd(ToHost), FailedWith(0x40011, "The host refuses the appliance."));
}

TEST_F(DeployVmAgent, RegistersTheHostThatItReachesWithoutItsPort) {
  Service.RequireLogon(u"al", u"hunter2");
  const std::string host = "--host=127.0.0.1:" + std::to_string(Service.ListenOnTls());
  EXPECT_THAT(Halvcmd(ToHost + host + " --credentials=al,hunter2 --credentials=admin,pw1"),
              Succeeded());
  const AddApplianceParameters argument = OnlyArgument();
  EXPECT_EQ(argument.GetRegistrationAddress(), u"127.0.0.1");
  EXPECT_EQ(argument.GetAppliances().at(0).HostCredentials, (Logon{u"admin", u"pw1"}));

  // Those that reach nobody show what they would register in the trace of the message.
  const Launch traced{.Environment = {{"HALVANE_TRACE", "information"}, {"HALVANE_PORT", "1"}}};
  for (const auto& [address, registered] :
       std::map<std::string, std::string>{{"fe80::1", "fe80::1"},
                                          {"[::1]:1", "::1"},
                                          {"[::1]", "::1"},
                                          {"localhost:1", "localhost"}}) {
    const auto run = Halvcmd(ToHost + "--host=" + address, traced);
    EXPECT_EQ(run.Status, 1) << address;
    EXPECT_THAT(run.Err, HasSubstr("RegistrationAddress (Common::String) = " + registered + "\n"))
        << address;
  }
}

// A host without a name leaves nothing to register the agent under: it is refused before anything
// is sent, quoted as the line shows it, which keeps back what follows a secret's name inside it.
TEST_F(DeployVmAgent, RefusesAHostWithoutANameAsTheLineShowsIt) {
  for (const auto& [host, shown] :
       std::map<std::string, std::string>{{":1", ":1"},
                                          {"[]", "[]"},
                                          {":x--password=pw1", ":x--password=*"},
                                          {"[]:1--password=pw1", "[]:1--password=*"}}) {
    EXPECT_THAT(Halvcmd(ToHost + "--host=" + host),
                FailedWith(0x1510019, "The parameter's value '" + shown + "' is invalid."))
        << host;
  }
  const std::string lines[] = {ToHost + "--host=:x--password=pw1"};
  for (const std::string& told : RunTraced(lines, 1))
    EXPECT_THAT(told, AllOf(HasSubstr("The parameter's value ':x--password=*' is invalid."),
                            Not(HasSubstr("pw1"))));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(DeployVmAgent, ShowsNoneOfItsSecrets) {
  const std::string lines[] = {
      Deploy +
          "--credentials=admin,hunter1 --vmhost=esx1.lab "
          "--vmconnection_credentials=agent,hunter2",
      ToHost + "--credentials=admin,hunter1 --vmconnection_credentials=agent,hunter2",
  };
  std::string everything;
  for (const bool fail : {false, true}) {
    if (fail)
      Work.FailEach(Common::Error(0x40011, u"The host refuses the appliance."));
    for (const std::string& told : RunTraced(lines, fail ? 1 : 0)) {
      EXPECT_THAT(told, Not(HasSubstr("hunter")));
      everything += told;
    }
  }
  // The traces and the logs were there to be searched.
  EXPECT_THAT(everything, HasSubstr("VMwareManagement::AddApplianceParameters"));
  EXPECT_THAT(everything, HasSubstr("The host refuses the appliance."));
  EXPECT_EQ(ApplianceOf(Work.GetMessages().back()).ServiceCredentials,
            (Logon{u"agent", u"hunter2"}));
}

}  // namespace
}  // namespace Testing
