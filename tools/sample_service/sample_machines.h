#pragma once

#include <list>
#include <mutex>
#include <string>

#include "tests/support/fake_service/fake_service.h"
#include "tools/sample_service/sample_managed_machines.h"
#include "tools/sample_service/sample_vms.h"
#include "types/group.h"
#include "types/machine.h"

namespace Sample {

/// What a management server knows of its machines: four and a storage node at first, then also
/// those that are added and the storage nodes that are attached, and groups of them, which grow as
/// groups are created. Two of the four, "alpha" and "beta", it serves itself, for --address to
/// reach; the others are only listed. It trusts whoever asks to, and is trusted. With HALVANE_PORT
/// set it also listens there over TLS, so that this very machine can be added as "localhost".
/// Safe on any thread.
class ManagementServer {
public:
  /// The built-in group of virtual machines holds those of `machines`.
  ManagementServer(Fake::FakeService& service, const VirtualMachines& machines);

  /// A line for each call that has come to the managed machines since the last time.
  std::vector<std::string> TakeCalls(const std::u16string& home) { return Managed.TakeCalls(home); }
  void Contradict(Fake::Contradiction how) { Managed.Contradict(how); }
  void AnswerWithOtherChoices() { Managed.AnswerWithOtherChoices(); }
  void EchoSecrets(Fake::Echo how) { Managed.EchoSecrets(how); }

private:
  void ServeMachines(Fake::FakeService& service);
  void ServeGroups(Fake::FakeService& service);
  void Register(MachineManagement::Machine machine);
  GroupManagement::Group& FindGroup(const Common::Guid& id);

  std::mutex Mutex;
  std::list<MachineManagement::Machine> Machines;
  std::list<GroupManagement::Group> Groups;
  const VirtualMachines& Vms;
  ManagedMachines Managed;
};

}  // namespace Sample
