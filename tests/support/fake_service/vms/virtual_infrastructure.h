#pragma once

#include <list>
#include <memory>

#include "tests/support/fake_service/fake_service.h"
#include "types/instance.h"

namespace Fake {

/// The objects of a virtual infrastructure as instances: machines, servers, resource pools,
/// networks. A fake service serves them both as an agent's instance service and as a management
/// server's central list, so that a test can run a command either way.
///
///     VirtualInfrastructure vms(service);
///     vms.Add({.ID = server, .Type = 5, .FullPath = u"esx1"});
///     vms.Add({.ID = web, .Type = 4, .FullPath = u"web", .Parameters = {{u"Server", ...}}});
///
/// Ids are given in the order of adding; records in the order asked for, without the ids that the
/// service does not know. Safe on any thread; copies share one state.
class VirtualInfrastructure {
public:
  explicit VirtualInfrastructure(FakeService& service);

  void Add(InstanceManagement::Instance instance);
  /// Gives the instance of that id a new record, in its place in the lists.
  void Replace(InstanceManagement::Instance instance);
  /// Takes the instance out of the lists, and forgets its record.
  void Remove(const Common::Guid& id);
  /// An id that the lists give, and whose record the service no longer has.
  void AddVanished(const Common::Guid& id, std::uint32_t type);

  /// The records that the service gives for the ids, as a handler that answers otherwise reads
  /// them.
  std::list<InstanceManagement::Instance> RecordsOf(const std::list<Common::Guid>& ids) const;

private:
  struct State;

  std::shared_ptr<State> Shared;
};

/// A fixed GUID whose last eight digits are the number in hexadecimal, to tell many apart.
Common::Guid NumberedGuid(std::uint32_t number);

}  // namespace Fake
