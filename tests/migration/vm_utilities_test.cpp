#include "migration/vm_utilities.h"

#include "base/common/number_text.h"
#include "interfaces/instance.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"
#include "tests/support/fake_service/vms/vm_items.h"
#include "tests/support/served_target/served_target.h"

namespace CommandLine {
namespace {

using namespace InstanceManagement;
using Fake::NumberedGuid;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr Common::Guid Web = Common::MakeGuid("7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71");
constexpr Common::Guid Db = Common::MakeGuid("0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D");
constexpr Common::Guid Esx1 = Common::MakeGuid("B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B");
constexpr Common::Guid Esx2 = Common::MakeGuid("C4D5E6F7-1829-43A4-B5C6-D7E8F90A1B2C");
constexpr Common::Guid Pool = Common::MakeGuid("D5E6F708-293A-44B5-86D7-E8F90A1B2C3D");

/// The text and the code of the error, and those of its cause.
std::vector<std::string> Chain(const Common::Error& error) {
  std::vector<std::string> links;
  for (Common::Error link = error; link; link = link.GetNested())
    links.push_back(Common::Utf16ToUtf8(Common::ToHexText(link.GetCode())) + " " +
                    Common::Utf16ToUtf8(link.GetText()));
  return links;
}

class VmLookups : public Testing::ServedTarget {
protected:
  VmLookups() {
    const auto host = Fake::AddVmServer(Tree, u"B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B", u"esx1");
    Fake::AddVmOn(Tree, host, u"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71", u"web");
    Fake::AddVmOn(Tree, host, u"0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D", u"db");

    Vms.Add({.ID = Esx1,
             .Type = 5,
             .FullPath = u"esx1",
             .Parameters = {{u"VirtualCenterIP", u"vc1.lab"}, {u"VSHost", u"host-12"}}});
    Vms.Add({.ID = Esx2,
             .Type = 5,
             .FullPath = u"esx",
             .Parameters = {{u"VirtualCenterIP", u"vc1.lab"}}});
    Vms.Add({.ID = NumberedGuid(1),
             .Type = 5,
             .FullPath = u"esx",
             .Parameters = {{u"VirtualCenterIP", u"vc2.lab"}}});
    Vms.Add({.ID = Web,
             .Type = 4,
             .FullPath = u"web",
             .Parameters = {{u"Server", u"B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B"}}});
    Vms.Add({.ID = Db, .Type = 4, .FullPath = u"db"});
    Vms.Add({.ID = Pool,
             .Type = 10,
             .FullPath = u"gold",
             .Parameters = {{u"InfrastructuralId", u"resgroup-8"}}});
    Vms.Add({.ID = NumberedGuid(2), .Type = 10, .FullPath = u"copper"});
    Vms.Add({.ID = NumberedGuid(6), .Type = 10, .FullPath = u"copper"});
    Vms.Add({.ID = NumberedGuid(3), .Type = 10, .FullPath = u"bare"});
    Vms.Add({.ID = NumberedGuid(4),
             .Type = 15,
             .FullPath = u"lan",
             .Parameters = {{u"Server", u"B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B"}}});
    Vms.Add({.ID = NumberedGuid(5),
             .Type = 15,
             .FullPath = u"lan",
             .Parameters = {{u"Server", u"C4D5E6F7-1829-43A4-B5C6-D7E8F90A1B2C"}}});
  }

  Common::Guid ResolveVm(std::string_view options) {
    Testing::GivenOptions given(options);
    VMOption vm;
    Consume(given, vm);
    return ResolveVmOption(Target, vm);
  }

  Common::Guid ResolveServer(std::string_view options, std::optional<std::u16string> center = {}) {
    Testing::GivenOptions given(options);
    VMServerOption server;
    Consume(given, server);
    return ResolveVMServer(*Browser, server, center).ID;
  }

  Replication::DestinationHost Destination(std::string_view options) {
    Testing::GivenOptions given(options);
    VMServerOptionWithCredentials server;
    CommonLocationOption center{"vcenter"};
    Consume(given, server, center);
    return GetDestinationHostParameters(*Browser, server, center);
  }

  Fake::VirtualInfrastructure Vms{Service};
  const std::unique_ptr<InstanceBrowser> Browser = CreateInstanceBrowser(Target);
};

TEST_F(VmLookups, TakesAnIdAsItStandsAndResolvesNamesInTheTreeOfMachines) {
  EXPECT_EQ(ResolveVm("--vmid=0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D"), Db);
  EXPECT_ERROR(0x1510055, ResolveVm("--vmid=db"));
  EXPECT_THAT(
      Chain(Testing::ErrorOf([&] { ResolveVm("--vmid=00000000-0000-0000-0000-000000000000"); })),
      ElementsAre("0x1510019 Failed to resolve virtual machine "
                  "'00000000-0000-0000-0000-000000000000'."));
  EXPECT_THAT(Tree.GetQueries(), IsEmpty());

  EXPECT_EQ(ResolveVm("--vmname=web"), Web);
  EXPECT_EQ(Tree.GetQueries().back().Context.Get<std::u16string>("TreeProjection"), u"gct::vms");
  // A name may be the id; a configuration path never is.
  EXPECT_EQ(ResolveVm("--vmname=0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D"), Db);
  EXPECT_EQ(ResolveVm("--vmconfig=db"), Db);
  for (const char* options : {"--vmname=Web", "--vmconfig=0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D"}) {
    const std::string text = std::string(options).substr(std::string(options).find('=') + 1);
    EXPECT_THAT(Chain(Testing::ErrorOf([&] { ResolveVm(options); })),
                ElementsAre("0x1512014 Failed to resolve item '" + text + "'.", "0x1512014 "))
        << options;
  }
}

TEST_F(VmLookups, RefusesATextThatNamesTwoMachines) {
  const auto host = Fake::AddVmServer(Tree, u"B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B", u"esx1");
  Fake::AddVmOn(Tree, host, u"1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5", u"web");
  // A machine whose name is the id of another.
  Fake::AddVmOn(Tree, host, u"2E3F4051-6B7C-4D8E-9FA0-B1C2D3E4F5A6",
                u"0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D");
  EXPECT_THAT(Chain(Testing::ErrorOf([&] { ResolveVm("--vmname=web"); })),
              ElementsAre("0x1510019 'web' names more than one virtual machine: "
                          "7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71, "
                          "1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5."));
  EXPECT_THAT(
      Chain(Testing::ErrorOf([&] { ResolveVm("--vmname=0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D"); })),
      ElementsAre(testing::StartsWith(
          "0x1510019 '0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D' names more than one virtual "
          "machine: ")));
  // As a path, that text is the name of one machine only.
  EXPECT_EQ(ResolveVm("--vmconfig=0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D"),
            Common::MakeGuid("2E3F4051-6B7C-4D8E-9FA0-B1C2D3E4F5A6"));
}

TEST_F(VmLookups, FindsAServerOnlyByItsOneExactName) {
  EXPECT_EQ(ResolveServer("--vmserver_name=esx1"), Esx1);
  EXPECT_EQ(ResolveServer("--vmserver_name=esx", u"vc2.lab"), NumberedGuid(1));
  EXPECT_EQ(ResolveServer("--vmserver_id=B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B", u"vc1.lab"), Esx1);

  struct Miss {
    const char* Options;
    std::optional<std::u16string> Center;
    const char* Text;
  };
  const Miss misses[] = {
      // Two servers of the name: neither is taken.
      {"--vmserver_name=esx",
       {},
       "'esx' names more than one virtual server: C4D5E6F7-1829-43A4-B5C6-D7E8F90A1B2C, "
       "5E6C1A00-7D2B-4C8E-9F30-000000000001."},
      {"--vmserver_name=ESX1", {}, "Failed to resolve virtual server 'ESX1'."},
      {"--vmserver_name=esx1", u"vc2.lab", "Failed to resolve virtual server 'esx1'."},
      {"--vmserver_id=B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B", u"VC1.lab",
       "Failed to resolve virtual server 'B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B'."},
      // A machine is no server.
      {"--vmserver_id=7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71",
       {},
       "Failed to resolve virtual server '7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71'."},
  };
  for (const Miss& miss : misses) {
    SCOPED_TRACE(miss.Options);
    EXPECT_THAT(Chain(Testing::ErrorOf([&] { ResolveServer(miss.Options, miss.Center); })),
                ElementsAre(std::string("0x1510019 ") + miss.Text));
  }
}

TEST_F(VmLookups, FindsPoolsNetworksAndInstancesOrSaysWhatItMissed) {
  EXPECT_EQ(ResolveResourcePoolID(Target, {u"gold", Common::ShownValue(u"gold")}), Pool);
  EXPECT_EQ(GetResourcePoolVirtualInfrastructuralID(Target, *Browser,
                                                    {u"gold", Common::ShownValue(u"gold")}),
            u"resgroup-8");
  // Two pools of one name: neither is taken.
  EXPECT_THAT(
      Chain(Testing::ErrorOf([&] {
        GetResourcePoolVirtualInfrastructuralID(Target, *Browser,
                                                {u"copper", Common::ShownValue(u"copper")});
      })),
      ElementsAre("0x1512014 Failed to resolve item 'copper'.",
                  "0x1510019 'copper' names more than one resource pool: "
                  "5E6C1A00-7D2B-4C8E-9F30-000000000002, 5E6C1A00-7D2B-4C8E-9F30-000000000006."));
  EXPECT_THAT(Chain(Testing::ErrorOf([&] {
                ResolveResourcePoolID(Target, {u"Gold", Common::ShownValue(u"Gold")});
              })),
              ElementsAre("0x1512014 Failed to resolve item 'Gold'."));
  EXPECT_THAT(
      Chain(Testing::ErrorOf([&] {
        GetResourcePoolVirtualInfrastructuralID(Target, *Browser,
                                                {u"bare", Common::ShownValue(u"bare")});
      })),
      ElementsAre("0x1512014 Failed to resolve item 'bare'.",
                  "0x1512014 The instance with ID '5E6C1A00-7D2B-4C8E-9F30-000000000003' and name "
                  "'bare' has no attribute 'InfrastructuralId'."));

  EXPECT_EQ(ResolveVMNetwork(*Browser, {u"lan", Common::ShownValue(u"lan")}, Esx2).ID,
            NumberedGuid(5));
  EXPECT_THAT(Chain(Testing::ErrorOf([&] {
                ResolveVMNetwork(*Browser, {u"lan", Common::ShownValue(u"lan")}, {});
              })),
              ElementsAre("0x1510019 'lan' names more than one network: "
                          "5E6C1A00-7D2B-4C8E-9F30-000000000004, "
                          "5E6C1A00-7D2B-4C8E-9F30-000000000005."));
  EXPECT_THAT(Chain(Testing::ErrorOf([&] {
                ResolveVMNetwork(*Browser, {u"wan", Common::ShownValue(u"wan")}, {});
              })),
              ElementsAre("0x1510019 Failed to resolve network 'wan'."));

  EXPECT_EQ(ResolveVMByID(*Browser, Db).FullPath, u"db");
  EXPECT_THAT(Chain(Testing::ErrorOf([&] { ResolveVMByID(*Browser, NumberedGuid(9)); })),
              ElementsAre("0x1510019 Failed to resolve virtual machine "
                          "'5E6C1A00-7D2B-4C8E-9F30-000000000009'."));
}

TEST_F(VmLookups, BuildsTheHostsOfAReplication) {
  const Replication::HostedMachine source = GetSourceHostParameters(*Browser, Web);
  EXPECT_EQ(source.GetMachineID(), Web);
  EXPECT_EQ(source.GetHost().GetHostIP(), u"esx1");
  EXPECT_FALSE(source.GetHost().HasHostCredentials());
  EXPECT_THAT(
      Chain(Testing::ErrorOf([&] { GetSourceHostParameters(*Browser, Db); })),
      ElementsAre("0x1512014 Failed to resolve item '0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D'.",
                  "0x1512029 The instance with ID '0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D' and "
                  "name 'db' has no attribute 'Server'."));

  const auto byServer = Destination("--vmserver_name=esx1 --credentials=root,secret");
  EXPECT_EQ(byServer.GetHostIP(), u"esx1");
  EXPECT_EQ(byServer.GetHostCredentials(), (Common::Credentials{u"root", u"secret"}));
  EXPECT_EQ(byServer.GetHostID(), u"host-12");

  const auto byCenter = Destination(
      "--vmserver_name=esx1 --credentials=root,secret --vcenter=vc1.lab --credentials=admin,pw");
  EXPECT_EQ(byCenter.GetHostIP(), u"vc1.lab");
  EXPECT_EQ(byCenter.GetHostCredentials(), (Common::Credentials{u"admin", u"pw"}));
  EXPECT_EQ(byCenter.GetHostID(), u"host-12");

  // A user without a password is no account; a server without "VSHost" has no id.
  const auto bare =
      Destination("--vmserver_id=C4D5E6F7-1829-43A4-B5C6-D7E8F90A1B2C --credentials=root");
  EXPECT_EQ(bare.GetHostCredentials(), Common::Credentials{});
  EXPECT_EQ(bare.GetHostID(), u"");

  const std::size_t asked = Service.GetCalls(InstanceManager::GetList).size();
  const auto none = Destination("--vcenter=vc1.lab");
  EXPECT_FALSE(none.HasHostIP() || none.HasHostCredentials() || none.HasHostID());
  EXPECT_EQ(Service.GetCalls(InstanceManager::GetList).size(), asked);
}

TEST(ProvisioningMode, IsAKeywordInAnyLetterCase) {
  const std::pair<const char*, std::uint32_t> cases[] = {{"", 0},
                                                         {"--vmprovisioning_mode=original_vm", 0},
                                                         {"--vmprovisioning_mode=THIN", 1},
                                                         {"--vmprovisioning_mode=Thick", 2}};
  for (const auto& [options, mode] : cases) {
    Testing::GivenOptions given(options);
    TextOption option{"vmprovisioning_mode"};
    Consume(given, option);
    EXPECT_EQ(GetReplicationProvisioningMode(option), mode) << options;
  }
  Testing::GivenOptions given("\"--vmprovisioning_mode=thin \"");
  TextOption option{"vmprovisioning_mode"};
  Consume(given, option);
  const Common::Error error = Testing::ErrorOf([&] { GetReplicationProvisioningMode(option); });
  EXPECT_EQ(error.GetCode(), 0x1510019u);
  EXPECT_EQ(error.GetText(), u"Value 'thin ' is invalid for parameter 'vmprovisioning_mode'.");
}

}  // namespace
}  // namespace CommandLine
