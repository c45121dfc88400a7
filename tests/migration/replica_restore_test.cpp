#include "migration/replica_restore.h"

#include "tests/support/errors.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"
#include "tests/support/served_target/served_target.h"

namespace CommandLine {
namespace {

using Fake::NumberedGuid;

constexpr Common::Guid Replica = Common::MakeGuid("7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71");
constexpr Common::Guid Esx = Common::MakeGuid("B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B");

/// The options of the command that recovers machines, as far as a replica needs them.
struct GivenRecovery {
  explicit GivenRecovery(std::string_view options) : Given(options) {
    Consume(Given, ReplicaId, StartAfterRecovery, Storage, Server, ProvisioningMode, Vm,
            ResourcePool, OriginalHierarchy, VirtualCenter, Network);
  }

  ReplicaRecoveryOptions Get() const {
    return {.ReplicaId = ReplicaId,
            .StartAfterRecovery = StartAfterRecovery,
            .Storage = Storage,
            .Server = Server,
            .ProvisioningMode = ProvisioningMode,
            .Name = Vm.GetVmName(),
            .ResourcePool = ResourcePool,
            .OriginalHierarchy = OriginalHierarchy,
            .VirtualCenter = VirtualCenter,
            .Network = Network};
  }

  Testing::GivenOptions Given;
  StrictGuidOption ReplicaId{"vmreplica_id"};
  SwitchOption StartAfterRecovery{"start_after_recovery"};
  CommonLocationOption Storage{"vmstorage"};
  VMServerOptionWithCredentials Server;
  TextOption ProvisioningMode{"vmprovisioning_mode"};
  VMOption Vm;
  TextOption ResourcePool{"vmresource_pool"};
  BoolOption OriginalHierarchy{"original_hierarchy"};
  CommonLocationOption VirtualCenter{"vcenter"};
  TextOption Network{"vmnetwork"};
};

class ReplicaRestore : public Testing::ServedTarget {
protected:
  ReplicaRestore() {
    Vms.Add({.ID = Esx, .Type = 5, .FullPath = u"esx1", .Parameters = {{u"VSHost", u"host-12"}}});
    Vms.Add({.ID = Replica,
             .Type = 4,
             .FullPath = u"web-replica",
             .Parameters = {{u"Server", u"B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B"}}});
    Vms.Add({.ID = NumberedGuid(1),
             .Type = 10,
             .FullPath = u"gold",
             .Parameters = {{u"InfrastructuralId", u"resgroup-8"}}});
  }

  Replication::RestoreRequest Build(std::string_view options) {
    const GivenRecovery given(options);
    return BuildReplicaRestoreRequest(given.Get(), Target);
  }

  std::uint32_t LocationType(std::string_view options) {
    const GivenRecovery given(options);
    return GetReplicaLocationType(given.Get(), Target);
  }

  Fake::VirtualInfrastructure Vms{Service};
};

TEST_F(ReplicaRestore, GoesBackWhereTheOriginalWasUnlessAPlaceIsGiven) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"", 0},
      {"--vmnetwork=lan --vmprovisioning_mode=thin --vcenter=vc1", 0},
      {"--vmstorage=ds1", 1},
      {"--vmserver_name=esx1", 1},
      {"--vmname=web2", 1},
      {"--vmresource_pool=gold", 1},
      {"--original_hierarchy=false", 1},
      {"--original_hierarchy=true --vmstorage=ds1", 2},
  };
  for (const auto& [options, type] : cases)
    EXPECT_EQ(LocationType(options), type) << options;
}

TEST_F(ReplicaRestore, SendsTheReplicaAloneForTheOriginalPlace) {
  const auto request = Build("--vmreplica_id=7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71 --vmnetwork=lan");
  EXPECT_EQ(request.GetLocationType(), 0u);
  const auto action = request.GetRestoreAction();
  EXPECT_EQ(action.GetSource().GetMachineID(), Replica);
  EXPECT_EQ(action.GetSource().GetHost().GetHostIP(), u"esx1");
  EXPECT_FALSE(action.HasTargetHost() || action.HasTargetSettings());
  EXPECT_FALSE(request.HasTargetAccess());
  const auto power = request.GetBehavior().GetOptions().GetVMPowerManagement();
  EXPECT_TRUE(power.PowerOffBeforeStart);
  EXPECT_FALSE(power.PowerOnAfterFinish);
}

TEST_F(ReplicaRestore, BuildsTheNewMachinesPlaceFromWhatIsGiven) {
  const auto request = Build(
      "--vmreplica_id=7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71 --start_after_recovery "
      "--vmstorage=ds1 --vmserver_name=esx1 --credentials=root,secret --vmname=web2 "
      "--vmresource_pool=gold --vmprovisioning_mode=Thick --vmnetwork=lan");
  EXPECT_EQ(request.GetLocationType(), 1u);
  const auto action = request.GetRestoreAction();
  const auto host = action.GetTargetHost();
  EXPECT_EQ(host.GetHostIP(), u"esx1");
  EXPECT_EQ(host.GetHostCredentials(), (Common::Credentials{u"root", u"secret"}));
  EXPECT_EQ(host.GetHostID(), u"host-12");
  const Replication::NewDestinationSettings settings(action.GetTargetSettings().CloneUnit());
  EXPECT_EQ(settings.GetDataStoreName(), u"ds1");
  EXPECT_EQ(settings.GetNameTemplate(), u"web2");
  EXPECT_EQ(settings.GetResourcePoolID(), u"resgroup-8");
  EXPECT_EQ(settings.GetProvisioningMode(), 2u);
  EXPECT_EQ(settings.GetNetworkName(), u"lan");
  EXPECT_TRUE(request.GetBehavior().GetOptions().GetVMPowerManagement().PowerOnAfterFinish);
}

TEST_F(ReplicaRestore, MakesAnEmptyPlaceForTheOriginalHierarchy) {
  const auto request =
      Build("--vmreplica_id=7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71 --original_hierarchy=true");
  EXPECT_EQ(request.GetLocationType(), 2u);
  const auto action = request.GetRestoreAction();
  const auto host = action.GetTargetHost();
  EXPECT_FALSE(host.HasHostIP() || host.HasHostCredentials() || host.HasHostID());
  const Replication::NewDestinationSettings settings(action.GetTargetSettings().CloneUnit());
  EXPECT_EQ(settings.GetDataStoreName(), u"");
  EXPECT_EQ(settings.GetNameTemplate(), u"[Original Machine Name]");
  EXPECT_EQ(settings.GetResourcePoolID(), u"");
  EXPECT_EQ(settings.GetNetworkName(), u"");
  EXPECT_EQ(settings.GetProvisioningMode(), 0u);
}

TEST_F(ReplicaRestore, FailsForWhatItCannotFind) {
  EXPECT_ERROR(0xAC0001, Build(""));
  EXPECT_ERROR(0x1512014, Build("--vmreplica_id=B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B"));
  const char* prefix = "--vmreplica_id=7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71 ";
  EXPECT_ERROR(0x1512014, Build(std::string(prefix) + "--vmresource_pool=silver"));
  EXPECT_ERROR(0x1510019, Build(std::string(prefix) + "--vmserver_name=esx2"));
  EXPECT_ERROR(0x1510019, Build(std::string(prefix) + "--vmname=x --vmprovisioning_mode=thinner"));
}

}  // namespace
}  // namespace CommandLine
