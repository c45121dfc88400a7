#pragma once

#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>

#include "tests/support/fake_service/items/item_tree.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"
#include "tools/sample_service/sample_commands.h"
#include "tools/sample_service/sample_work.h"

namespace Sample {

/// A small virtual infrastructure: two ESXi servers, one of them behind a vCenter Server, each
/// with a network, a resource pool, a few machines and the replica of one, and a RHEV export
/// domain. Machines are found by their names in the tree and by their ids among the instances.
/// They are replicated, failed over and back, mounted from backups and unmounted, finalized and
/// deleted, and both views show each change. Names are unique, and so is every id. Safe on any
/// thread; `jobs` is only used once the service serves.
class VirtualMachines {
public:
  VirtualMachines(Fake::FakeService& service, Fake::ItemTree tree, MessageHandlers& commands,
                  Work& jobs);

  /// A machine of the name on the server of that name, host name or id (the first if `server` is
  /// empty), as a recovery or a mount makes it. Gives its URI. Throws when the name is taken or
  /// the server unknown.
  std::u16string AddMachine(const std::u16string& name, const std::u16string& server,
                            bool runsFromBackup, bool running = true);
  /// Hears of the URI of each machine that is added, from now on and before, and of the name of
  /// each that is removed; they run under the lock of this object.
  void OnEachMachine(std::function<void(const std::u16string& uri)> added,
                     std::function<void(const std::u16string& name)> removed);
  /// The ids of the machines, in their order.
  std::list<Common::Guid> GetIds() const;
  /// The name of the machine or server of that id, as the tree's items give it.
  std::u16string NameOf(const std::u16string& id) const;
  /// Whether there is a machine of the name; it runs from now on, or is off.
  bool SetRunning(const std::u16string& name, bool running);

private:
  struct Server {
    Common::Guid Id;
    std::u16string Name;
    std::u16string Host;
    std::u16string VCenter;
    Fake::ItemTree::Key Item;
  };
  struct Machine {
    Common::Guid Id;
    std::u16string Name;
    Common::Guid Server;
    std::u16string State;
    std::u16string System;
    /// Of a replica: its original.
    Common::Guid Original;
    std::int64_t Replicated = 0;
    bool FailedOver = false;
    /// Of one that a mount made: it runs from a backup until it is finalized.
    bool RunsFromBackup = false;
    Fake::ItemTree::Key Item;
  };

  void AddServer(Server server);
  Machine& Add(Machine machine);
  void Show(const Machine& machine);
  void Remove(const Common::Guid& id);
  void Serve(MessageHandlers& commands);
  void ServeExportDomain(MessageHandlers& commands);
  void ServeVCenter(Fake::FakeService& service);

  Machine& Find(const Common::Guid& id);
  Machine& FindText(const std::u16string& id);
  const Server& FindServer(const Common::Guid& id) const;
  const Server* FindServerByHost(const std::u16string& host) const;
  std::u16string UriOf(const Machine& machine) const;
  void RequireFreeName(const std::u16string& name) const;
  Fake::Activity Start(const std::u16string& name, const Machine& machine);

  Fake::ItemTree Tree;
  Fake::VirtualInfrastructure Instances;
  Work& Jobs;
  mutable std::mutex Mutex;
  std::list<Server> Servers;
  std::list<Machine> Machines;
  std::list<std::pair<std::u16string, std::u16string>> Exported;
  std::function<void(const std::u16string& uri)> Added;
  std::function<void(const std::u16string& name)> Removed;
};

}  // namespace Sample
