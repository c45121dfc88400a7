/*
 * Answers three VMware calls of a fake service from lists that a test fills. The constructor
 * registers handlers that share ownership of the state, so they keep working after the inventory
 * object itself is gone. The adding methods append to that state under its mutex and the handlers
 * read it under the same mutex, so entries may be added while calls are being served. A registered
 * server goes into two lists: as a center to be listed, and as a host without an account, under
 * which its resources are looked up.
 */
#include "tests/support/fake_service/vms/vmware_inventory.h"

#include <mutex>

#include "interfaces/vmware.h"

namespace Fake {

using namespace VMwareManagement;

namespace {

struct Resources {
  std::vector<HostInfo> Hosts;
  std::vector<ClusterInfo> Clusters;
};

struct Host {
  std::u16string Name;
  /// Nothing for a registered server, which needs no logon.
  std::optional<AccessManagement::Logon> Account;
  Resources Managed;
};

}  // namespace

struct VMwareInventory::State {
  /// The resources of the host, for that account.
  std::optional<Resources> Find(std::u16string_view name,
                                const std::optional<AccessManagement::Logon>& account) {
    // The lock ends with this call, so the resources are returned as a copy. A pointer into Hosts
    // could dangle as soon as another thread adds a host and the vector grows.
    const std::lock_guard lock(Mutex);
    for (const Host& host : Hosts) {
      // Name and account must both match, so a host added with an account is not found without
      // one. Of two equal entries the one added first wins.
      if (host.Name == name && host.Account == account)
        return host.Managed;
    }
    return std::nullopt;
  }

  std::mutex Mutex;
  std::vector<VCenterInfo> Centers;
  std::vector<Host> Hosts;
};

VMwareInventory::VMwareInventory(FakeService& service) : Shared(std::make_shared<State>()) {
  const auto unknown = [](std::u16string_view host) {
    return Common::Error(UnknownHostCode, u"No such host: " + std::u16string(host));
  };
  service.Handle(VMwareManager::GetVCenters, [state = Shared](std::vector<VCenterInfo>& list) {
    const std::lock_guard lock(state->Mutex);
    list = state->Centers;
  });
  service.Handle(VMwareManager::GetManagedResources,
                 [state = Shared, unknown](const std::u16string& center, auto& hosts,
                                           auto& clusters) -> Common::Error {
                   // No account matches the entries that AddVCenter made. A host known from
                   // AddComputeResources alone ends in the error here.
                   const auto found = state->Find(center, std::nullopt);
                   if (!found)
                     return unknown(center);
                   hosts = found->Hosts;
                   clusters = found->Clusters;
                   return {};
                 });
  service.Handle(
      VMwareManager::GetComputeResources,
      [state = Shared, unknown](const std::u16string& host, const AccessManagement::Logon& account,
                                auto& hosts, auto& clusters) -> Common::Error {
        const auto found = state->Find(host, account);
        if (!found)
          return unknown(host);
        hosts = found->Hosts;
        clusters = found->Clusters;
        return {};
      });
}

void VMwareInventory::AddVCenter(VCenterInfo center, std::vector<HostInfo> hosts,
                                 std::vector<ClusterInfo> clusters) {
  const std::lock_guard lock(Shared->Mutex);
  // Copies the host name out of center, so this has to come before center is moved into the other
  // list.
  Shared->Hosts.push_back({center.Host, std::nullopt, {std::move(hosts), std::move(clusters)}});
  Shared->Centers.push_back(std::move(center));
}

void VMwareInventory::AddComputeResources(std::u16string host, AccessManagement::Logon account,
                                          std::vector<HostInfo> hosts,
                                          std::vector<ClusterInfo> clusters) {
  const std::lock_guard lock(Shared->Mutex);
  Shared->Hosts.push_back(
      {std::move(host), std::move(account), {std::move(hosts), std::move(clusters)}});
}

}  // namespace Fake
