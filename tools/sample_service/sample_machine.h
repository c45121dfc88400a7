#pragma once

#include <string>

#include "tests/support/fake_service/disks/disk_manager.h"
#include "tools/sample_service/sample_catalog.h"
#include "tools/sample_service/sample_commands.h"
#include "tools/sample_service/sample_machines.h"
#include "tools/sample_service/sample_plans.h"
#include "tools/sample_service/sample_tapes.h"
#include "tools/sample_service/sample_vaults.h"
#include "tools/sample_service/sample_vm_backups.h"
#include "tools/sample_service/sample_vms.h"
#include "tools/sample_service/sample_work.h"

namespace Sample {

/// A machine with two disks, a few folders, two vaults and a week of backups, which is served for
/// as long as it lives. What commands add to it is kept in memory only.
class Machine {
public:
  explicit Machine(const std::string& socketPath);
  ~Machine() { Service.Stop(); }

private:
  void AddHistory();
  void ServeDisks();
  void ServeFiles();
  void ServeWork();
  Fake::Activity BackUp(const Por::Unit& request);

  Fake::FakeService Service;
  Fake::DataModel Model{Service};
  Fake::ItemTree Tree{Model};
  Vaults Storage{Service, Tree};
  Fake::DiskManager Disks{Service, Tree, Model};
  Commands Handlers;
  Catalog Index{Service, Model, Tree};
  Plans Planning{Service, Model, Handlers, Jobs};
  TapeLibrary Library{Model, Handlers, Jobs};
  ManagementServer Server{Service};
  VirtualMachines Vms{Service, Tree, Handlers, Jobs};
  VmBackups VmHistory{Service, Tree, Storage, Disks, Vms, Handlers, Jobs};
  /// Last, because its threads use the others.
  Work Jobs{Service, Model};
};

}  // namespace Sample
