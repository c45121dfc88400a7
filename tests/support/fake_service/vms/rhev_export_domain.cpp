/*
 * Answers the listing command of an export domain, either from the machines added so far or with
 * one fixed response. The handler registered with the activities shares the state, so what Add and
 * Respond store shows in the next listing, even one that comes after this object is gone.
 */
#include "tests/support/fake_service/vms/rhev_export_domain.h"

#include <mutex>
#include <optional>

#include "types/rhev.h"

namespace Fake {

struct RhevExportDomain::State {
  Por::Unit MakeResponse() {
    const std::lock_guard lock(Mutex);
    // A fixed response goes first, whatever machines there are.
    if (Fixed)
      return *Fixed;
    std::vector<Rhev::MachineInfo> machines;
    // Converted at each listing by the same MakeMachine that tests can call, so both have the same
    // shape.
    for (const ExportedMachine& machine : Machines)
      machines.emplace_back(MakeMachine(machine));
    Rhev::ListExportedMachinesResponse response;
    response.SetMachines(machines);
    return response.CloneUnit();
  }

  std::mutex Mutex;
  std::vector<ExportedMachine> Machines;
  std::optional<Por::Unit> Fixed;
};

RhevExportDomain::RhevExportDomain(Activities& work) : Shared(std::make_shared<State>()) {
  work.On(ListId,
          [state = Shared](Activity& activity) { activity.Succeed(state->MakeResponse()); });
}

void RhevExportDomain::Add(ExportedMachine machine) {
  const std::lock_guard lock(Shared->Mutex);
  Shared->Machines.push_back(std::move(machine));
}

// Holds for all later listings until another call replaces it; machines added afterwards do not
// show.
void RhevExportDomain::Respond(Por::Unit response) {
  const std::lock_guard lock(Shared->Mutex);
  Shared->Fixed = std::move(response);
}

Por::Unit RhevExportDomain::MakeMachine(const ExportedMachine& machine) {
  Rhev::Resource item;
  item.SetName(machine.Name);
  item.SetID(machine.Id);
  Rhev::MachineInfo info;
  info.SetItem(item);
  info.SetDescription(machine.Description);
  info.SetCreationTime(machine.CreationTime);
  return info.CloneUnit();
}

}  // namespace Fake
