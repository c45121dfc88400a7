#pragma once

#include <memory>
#include <string>
#include <vector>

#include "definitions/types/credentials/logon.h"
#include "tests/support/fake_service/fake_service.h"
#include "types/vmware.h"

namespace Fake {

/// The vCenter Servers that a fake service knows, and the hosts and clusters that it finds behind
/// a server or a host, as the appliance deployment asks for them. Safe on any thread; copies share
/// one state.
class VMwareInventory {
public:
  /// For a server or host that is not known, or an account that it refuses.
  static constexpr Common::ErrorCode UnknownHostCode = 0xE00001;

  explicit VMwareInventory(FakeService& service);

  /// A registered server, listed in the order of adding, with what it manages.
  void AddVCenter(VMwareManagement::VCenterInfo center,
                  std::vector<VMwareManagement::HostInfo> hosts,
                  std::vector<VMwareManagement::ClusterInfo> clusters = {});
  /// What any server or host shows to whoever logs on to it with this account.
  void AddComputeResources(std::u16string host, AccessManagement::Logon account,
                           std::vector<VMwareManagement::HostInfo> hosts,
                           std::vector<VMwareManagement::ClusterInfo> clusters = {});

private:
  struct State;

  std::shared_ptr<State> Shared;
};

}  // namespace Fake
