/*
 * Answers two instance services, an agent's and a central one, from the same state, so both give
 * the same ids and records. The lists of ids and the records are stored apart: a client first asks
 * for ids, by type or all, and then for the records of those it wants. An id may be listed without
 * having a record, which is how a vanished instance looks.
 */
#include "tests/support/fake_service/vms/virtual_infrastructure.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "interfaces/centralized_instance.h"
#include "interfaces/instance.h"

namespace Fake {

using InstanceManagement::Instance;
using Ids = std::list<Common::Guid>;

struct VirtualInfrastructure::State {
  // Without a type it gives all ids, in the order of adding.
  Ids ListOf(std::optional<std::uint32_t> type) {
    const std::lock_guard lock(Mutex);
    Ids ids;
    for (const auto& [id, idType] : Listed) {
      if (!type || idType == *type)
        ids.push_back(id);
    }
    return ids;
  }

  // Follows the order of `ids` and skips unknown ones, so the result may be shorter than the
  // request: of three ids with one vanished, two records come back.
  std::list<Instance> RecordsOf(const Ids& ids) {
    const std::lock_guard lock(Mutex);
    std::list<Instance> found;
    for (const Common::Guid& id : ids) {
      const auto record = Records.find(id);
      if (record != Records.end())
        found.push_back(record->second);
    }
    return found;
  }

  std::mutex Mutex;
  // A vector, because the map beside it sorts by id and would lose the order of adding. The type
  // is kept here so that a vanished id can still be listed by it.
  std::vector<std::pair<Common::Guid, std::uint32_t>> Listed;
  std::map<Common::Guid, Instance> Records;
};

VirtualInfrastructure::VirtualInfrastructure(FakeService& service)
  : Shared(std::make_shared<State>()) {
  using namespace InstanceManagement;
  service.Handle(InstanceManager::GetIDs, [state = Shared](Ids& ids) { ids = state->ListOf({}); });
  service.Handle(
      InstanceManager::GetInstancesOfType,
      [state = Shared](std::uint32_t type, const auto&, Ids& ids) { ids = state->ListOf(type); });
  service.Handle(InstanceManager::GetList, [state = Shared](const Ids& ids, auto& result) {
    result = state->RecordsOf(ids);
  });
  service.Handle(CentralizedInstanceManager::GetInstanceIDList,
                 [state = Shared](const InstanceFilter& filter, Ids& ids) {
                   ids = state->ListOf(filter.Type);
                 });
  service.Handle(
      CentralizedInstanceManager::GetInstanceList,
      [state = Shared](const Ids& ids, auto& result) { result = state->RecordsOf(ids); });
}

void VirtualInfrastructure::Add(Instance instance) {
  const std::lock_guard lock(Shared->Mutex);
  Shared->Listed.emplace_back(instance.ID, instance.Type);
  Shared->Records.insert_or_assign(instance.ID, std::move(instance));
}

// Leaves the lists alone: the id keeps its place and the type it was listed with, and an id that
// was not listed does not become so.
void VirtualInfrastructure::Replace(Instance instance) {
  const std::lock_guard lock(Shared->Mutex);
  Shared->Records.insert_or_assign(instance.ID, std::move(instance));
}

void VirtualInfrastructure::Remove(const Common::Guid& id) {
  const std::lock_guard lock(Shared->Mutex);
  std::erase_if(Shared->Listed, [&id](const auto& listed) { return listed.first == id; });
  Shared->Records.erase(id);
}

void VirtualInfrastructure::AddVanished(const Common::Guid& id, std::uint32_t type) {
  const std::lock_guard lock(Shared->Mutex);
  Shared->Listed.emplace_back(id, type);
}

// State::RecordsOf takes the lock itself, so it must not be held here.
std::list<Instance> VirtualInfrastructure::RecordsOf(const Ids& ids) const {
  return Shared->RecordsOf(ids);
}

Common::Guid NumberedGuid(std::uint32_t number) {
  Common::Guid guid = Common::MakeGuid("5E6C1A00-7D2B-4C8E-9F30-000000000000");
  // Writes the number from its lowest byte backwards into the last four bytes. For 0x12AB, byte 7
  // becomes AB, byte 6 becomes 12, and bytes 5 and 4 become 0, so the GUID ends in 000012AB. The
  // four bytes hold all 32 bits, so different numbers give different GUIDs.
  for (int byte = 7; byte >= 4; --byte, number >>= 8)
    guid.Data4[byte] = static_cast<std::uint8_t>(number & 0xFF);
  return guid;
}

}  // namespace Fake
