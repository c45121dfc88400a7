#include "migration/replication_target.h"

namespace CommandLine {

CustomLocationTarget BuildCustomLocationTarget(RemoteAccess& target, InstanceBrowser& browser,
                                               const CustomLocation& location) {
  CustomLocationTarget made{
      .Host = GetDestinationHostParameters(browser, location.Server, location.VirtualCenter),
      .Settings = {}};
  Replication::NewDestinationSettings& settings = made.Settings;
  settings.SetDataStoreName(location.DataStore);
  settings.SetNameTemplate(location.Name.empty() ? std::u16string(OriginalMachineNameTemplate)
                                                 : location.Name);
  settings.SetProvisioningMode(GetReplicationProvisioningMode(location.ProvisioningMode));
  settings.SetResourcePoolID(
      location.ResourcePool.Optional()
          ? GetResourcePoolVirtualInfrastructuralID(target, browser, location.ResourcePool.Typed())
          : std::u16string());
  return made;
}

}  // namespace CommandLine
