#include "tests/support/disk_model/listed_facts.h"

#include <utility>

namespace Testing {

DiskManagement::ModelMachine ListedFacts::MachineOf(DiskManagement::MachineFacts facts) {
  return DiskManagement::ModelMachine(DiskManagement::FactsKey{}, std::move(facts));
}

DiskManagement::ModelMachine ListedFacts::MachineOf(const DiskManagement::Computer& records) {
  const DiskManagement::FactsKey key;
  return DiskManagement::ModelMachine(key, DiskManagement::FactsOf(key, records));
}

}  // namespace Testing
