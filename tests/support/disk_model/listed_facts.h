#pragma once

#include "domains/disk_new_view/disk_model_facts.h"
#include "domains/disk_new_view/model_layout.h"

// The machine of plain facts, as a listing makes it, for the tests of what reads a machine: the
// one door to such a machine is the listings' (FactsKey), and this opens it for the tests alone.

namespace Testing {

struct ListedFacts {
  static DiskManagement::ModelMachine MachineOf(DiskManagement::MachineFacts facts);
  /// The facts of the records, as FactsOf reads them.
  static DiskManagement::ModelMachine MachineOf(const DiskManagement::Computer& records);
};

}  // namespace Testing
