#include "migration/replica_restore.h"

namespace CommandLine {

std::uint32_t GetReplicaLocationType(const ReplicaRecoveryOptions& options, RemoteAccess& target) {
  if (const auto& hierarchy = options.OriginalHierarchy.Optional())
    return *hierarchy ? 2 : 1;
  const bool custom = options.Storage.GetLocation(&target) || options.Server.IsSpecified() ||
                      options.Name || options.ResourcePool.IsGiven();
  return custom ? 1 : 0;
}

Replication::RestoreRequest BuildReplicaRestoreRequest(const ReplicaRecoveryOptions& options,
                                                       RemoteAccess& target) {
  const std::uint32_t locationType = GetReplicaLocationType(options, target);
  Replication::RestoreRequest request;
  Replication::Restoration restoration;
  const auto browser = CreateInstanceBrowser(target);
  restoration.SetSource(GetSourceHostParameters(*browser, options.ReplicaId.Value()));
  request.SetLocationType(locationType);
  if (locationType != 0) {
    CustomLocationTarget made =
        BuildCustomLocationTarget(target, *browser,
                                  {.Server = options.Server,
                                   .VirtualCenter = options.VirtualCenter,
                                   .DataStore = options.Storage.GetLocation(&target).value_or(u""),
                                   .Name = options.Name.value_or(u""),
                                   .ProvisioningMode = options.ProvisioningMode,
                                   .ResourcePool = options.ResourcePool});
    made.Settings.SetNetworkName(options.Network.ValueOr({}).Typed());
    restoration.SetTargetHost(made.Host);
    restoration.SetTargetSettings(made.Settings);
  }
  request.SetRestoreAction(restoration);

  Replication::Options behavior;
  behavior.SetVMPowerManagement(
      {.PowerOffBeforeStart = true, .PowerOnAfterFinish = options.StartAfterRecovery.IsEnabled()});
  Replication::RestoreConfiguration configuration;
  configuration.SetOptions(behavior);
  request.SetBehavior(configuration);
  return request;
}

}  // namespace CommandLine
