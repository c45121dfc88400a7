#pragma once

#include <list>
#include <mutex>
#include <string>

#include "tests/support/fake_service/fake_service.h"
#include "tools/sample_service/sample_vms.h"
#include "types/group.h"
#include "types/machine.h"

namespace Sample {

/// What a management server knows of its machines: two and a storage node at first, then also those
/// that are added and the storage nodes that are attached, and groups of them, which grow as groups
/// are created. It trusts whoever asks to, and is trusted. With HALVANE_PORT set it also listens
/// there over TLS, so that this very machine can be added as "localhost". Safe on any thread.
class ManagementServer {
public:
  /// The built-in group of virtual machines holds those of `machines`.
  ManagementServer(Fake::FakeService& service, const VirtualMachines& machines);

private:
  void ServeMachines(Fake::FakeService& service);
  void ServeGroups(Fake::FakeService& service);
  void Register(MachineManagement::Machine machine);
  GroupManagement::Group& FindGroup(const Common::Guid& id);

  std::mutex Mutex;
  std::list<MachineManagement::Machine> Machines;
  std::list<GroupManagement::Group> Groups;
  const VirtualMachines& Vms;
};

}  // namespace Sample
