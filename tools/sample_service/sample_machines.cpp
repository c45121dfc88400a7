#include "tools/sample_service/sample_machines.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "base/common/text_conversion.h"
#include "interfaces/group.h"
#include "interfaces/machine.h"
#include "interfaces/security_manager.h"
#include "tests/support/fake_service/mounts/mounts.h"
#include "tests/support/fake_service/security/security_manager.h"
#include "tools/sample_service/sample_names.h"

namespace Sample {
namespace {

using namespace GroupManagement;
using namespace MachineManagement;
using Text = std::u16string;

constexpr Common::ErrorCode NotFoundCode = 0x40011;
constexpr Common::ErrorCode RefusedCode = 0x40013;

constexpr Common::Guid ThisMachine = Common::MakeGuid("8C4F2B6E-1D3A-4E59-B7C0-2A9E6F1D3B01");
/// The storage node's service of this machine is a machine of its own to the server, as a node
/// is, under an id and a name of its own.
constexpr Common::Guid ThisNode = Common::MakeGuid("8C4F2B6E-1D3A-4E59-B7C0-2A9E6F1D3B07");
constexpr char16_t ThisNodeName[] = u"fileserver-node";

// The built-in groups: all machines, and the virtual ones.
constexpr Common::Guid AllMachines = Common::MakeGuid("00000000-0000-0000-0000-111111111111");
constexpr Common::Guid VirtualGroup = Common::MakeGuid("2AD66DA1-1554-45EC-BE7F-5E8E7BEBE2CA");
constexpr Common::Guid WebServers = Common::MakeGuid("8C4F2B6E-1D3A-4E59-B7C0-2A9E6F1D3BA1");
constexpr Common::Guid LinuxServers = Common::MakeGuid("8C4F2B6E-1D3A-4E59-B7C0-2A9E6F1D3BA2");

constexpr std::uint32_t StaticGroup = 1;
constexpr std::uint32_t Online = 0;

constexpr struct {
  Common::Guid Id;
  const char16_t* Name;
  const char16_t* Address;
  const char16_t* System;
  MachineRole Role;
} StartingMachines[] = {
    {Common::MakeGuid("8C4F2B6E-1D3A-4E59-B7C0-2A9E6F1D3B02"), u"web01", u"10.0.2.11", u"Linux",
     MachineRole::ROLE_MMS},
    {Common::MakeGuid("8C4F2B6E-1D3A-4E59-B7C0-2A9E6F1D3B03"), u"accounts", u"10.0.2.12",
     u"Windows Server 2022", MachineRole::ROLE_MMS},
    {Common::MakeGuid("8C4F2B6E-1D3A-4E59-B7C0-2A9E6F1D3B04"), u"storage01", u"10.0.2.20", u"Linux",
     MachineRole::ROLE_SS},
};

const InstanceManagement::ConditionNode RunsLinux{u"OperatingSystem", 0, u"Linux"};

/// The port of HALVANE_PORT, the one that a client reaches for a host named without one, if set.
std::optional<std::uint16_t> GetOwnPort() {
  const char* const variable = std::getenv("HALVANE_PORT");
  if (variable == nullptr || *variable == 0)
    return std::nullopt;
  const std::string_view text(variable);
  std::uint16_t port = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (failure != std::errc() || end != text.data() + text.size() || port == 0)
    throw Common::Error(RefusedCode, u"HALVANE_PORT holds no port.");
  return port;
}

/// A port that another program holds fails the start with the port's number, which the socket's
/// error does not tell.
void ListenOnOwnPort(Fake::FakeService& service, std::uint16_t port) {
  try {
    service.ListenOnTls(port);
  } catch (const Common::Error& error) {
    const std::u16string number = Common::Widen(std::to_string(port));
    throw Common::Error(RefusedCode, u"Cannot listen on port " + number +
                                         u" of HALVANE_PORT: choose another port, or stop the "
                                         u"program that holds this one.")
        .SetNested(error);
  }
}

/// What this machine tells of itself, through the service that the call reached.
Machine DescribeThisMachine(std::uint32_t service) {
  const bool node = service == Binding::ServiceId::StorageNode;
  return {.ID = node ? ThisNode : ThisMachine,
          .Info = {.Name = node ? ThisNodeName : MachineName,
                   .OS = {.Name = u"Linux", .OSType = Fake::Mounts::Linux},
                   .Role = node ? MachineRole::ROLE_SS : MachineRole::ROLE_MMS}};
}

/// Whether a group with these criteria takes in the machine.
bool Meets(const Machine& machine, const std::list<InstanceManagement::ConditionNode>& criteria) {
  if (machine.Info.Role != MachineRole::ROLE_MMS)
    return false;
  return std::ranges::any_of(criteria, [&](const InstanceManagement::ConditionNode& condition) {
    return condition.ParameterName == u"OperatingSystem" && machine.Info.OS.Name == condition.Value;
  });
}

}  // namespace

ManagementServer::ManagementServer(Fake::FakeService& service, const VirtualMachines& machines)
  : Vms(machines), Managed(service.GetAuthority()) {
  // Machines are added and storage nodes attached by their addresses, over TLS: with a port of
  // its own, this service is also the machine that "localhost" names.
  if (const auto port = GetOwnPort())
    ListenOnOwnPort(service, *port);
  for (const auto& [id, name, address, system, role] : StartingMachines) {
    Machines.push_back({.ID = id,
                        .Info = {.Name = name, .OS = {.Name = system}, .Role = role},
                        .Status = Online,
                        .MachineAddress = address,
                        .LastConnectionTime = std::time(nullptr)});
  }
  for (Machine& machine : Managed.Describe())
    Machines.push_back(std::move(machine));
  Groups = {
      {.ID = AllMachines, .Name = u"All machines", .Subgroups = {WebServers, LinuxServers}},
      {.ID = VirtualGroup, .Name = u"All virtual machines"},
      {.ID = WebServers,
       .Type = StaticGroup,
       .Name = u"Web servers",
       .Description = u"what serves the sites",
       .Members = {StartingMachines[0].Id},
       .ParentID = AllMachines},
      {.ID = LinuxServers,
       .Type = StaticGroup,
       .Name = u"Linux servers",
       .Description = u"by operating system",
       .Condition = {RunsLinux},
       .ParentID = AllMachines},
  };
  Group& byOs = FindGroup(LinuxServers);
  for (const auto& machine : Machines) {
    if (machine.Info.Role == MachineRole::ROLE_MMS)
      FindGroup(AllMachines).Members.push_back(machine.ID);
    if (Meets(machine, byOs.Condition))
      byOs.DynamicMembers.push_back(machine.ID);
  }
  ServeMachines(service);
  ServeGroups(service);
}

void ManagementServer::ServeMachines(Fake::FakeService& service) {
  // Each side of a registration trusts the other. This machine, once added, takes the tickets
  // that its own server signs, as alpha and beta do.
  Fake::ServeTickets(service);
  service.TrustTicketsOf(service.GetAuthority());
  service.Handle(MachineManager::GetMachineID, [](const Fake::Call& call, Common::Guid& id) {
    id = DescribeThisMachine(call.Caller.ServiceId).ID;
  });
  service.Handle(MachineManager::GetMachineInfo, [](const Fake::Call& call, MachineInfo& info) {
    info = DescribeThisMachine(call.Caller.ServiceId).Info;
  });
  service.Succeed(SecurityManagement::SecurityManager::AddTrustedService);
  service.Succeed(SecurityManagement::SecurityManager::AddTrustedCertificate);

  service.Handle(CentralizedMachineManager::GetMachineIDList,
                 [this](const MachineFilter&, std::list<Common::Guid>& ids) {
                   const std::lock_guard lock(Mutex);
                   ids.clear();
                   for (const Machine& machine : Machines)
                     ids.push_back(machine.ID);
                 });
  service.Handle(CentralizedMachineManager::GetMachineList,
                 [this](const std::list<Common::Guid>& ids, std::list<Machine>& found) {
                   const std::lock_guard lock(Mutex);
                   found.clear();
                   for (const Common::Guid& id : ids) {
                     for (const Machine& machine : Machines) {
                       if (machine.ID == id)
                         found.push_back(machine);
                     }
                   }
                 });
  service.Handle(CentralizedMachineManager::AddMachine,
                 [this](const MachineCredentials& credentials, Machine& machine) {
                   if (credentials.MachineAddress.empty())
                     throw Common::Error(RefusedCode, u"The request names no machine.");
                   // The client reached the machine at that address before it asked: the one
                   // machine that it can reach by an address of its own is this one, whose
                   // service of the role asked gives the id and name that it is registered by.
                   const std::uint32_t asked = credentials.Role == MachineRole::ROLE_SS
                                                   ? Binding::ServiceId::StorageNode
                                                   : Binding::ServiceId::ManagedMachine;
                   machine = DescribeThisMachine(asked);
                   machine.Info.Role = credentials.Role;
                   machine.Status = Online;
                   machine.MachineAddress = credentials.MachineAddress;
                   machine.LastConnectionTime = std::time(nullptr);
                   Register(machine);
                 });
}

void ManagementServer::Register(Machine machine) {
  const std::lock_guard lock(Mutex);
  for (const Machine& known : Machines) {
    const bool same = known.MachineAddress == machine.MachineAddress || known.ID == machine.ID;
    if (same && known.Info.Role == machine.Info.Role)
      throw Common::Error(
          RefusedCode, u"The machine at '" + machine.MachineAddress + u"' is registered already.");
  }
  // A storage node serves the others, and is no member of their groups.
  if (machine.Info.Role == MachineRole::ROLE_MMS)
    FindGroup(AllMachines).Members.push_back(machine.ID);
  Machines.push_back(std::move(machine));
}

Group& ManagementServer::FindGroup(const Common::Guid& id) {
  for (Group& group : Groups) {
    if (group.ID == id)
      return group;
  }
  throw Common::Error(NotFoundCode, u"There is no group of machines with this ID.");
}

void ManagementServer::ServeGroups(Fake::FakeService& service) {
  service.Handle(GroupManager::GetIDs, [this](const GroupFilter&, std::list<Common::Guid>& ids) {
    const std::lock_guard lock(Mutex);
    ids.clear();
    for (const Group& group : Groups)
      ids.push_back(group.ID);
  });
  service.Handle(GroupManager::GetList,
                 [this](const std::list<Common::Guid>& ids, std::list<Group>& found) {
                   const std::lock_guard lock(Mutex);
                   found.clear();
                   for (const Common::Guid& id : ids) {
                     for (const Group& group : Groups) {
                       if (group.ID == id)
                         found.push_back(group);
                     }
                     if (id == VirtualGroup && !found.empty())
                       found.back().Members = Vms.GetIds();
                   }
                 });
  service.Handle(GroupManager::Create, [this](Group& group, const Common::Guid& parentId) {
    const std::lock_guard lock(Mutex);
    const Common::Guid parent = parentId.IsNull() ? AllMachines : parentId;
    Group& above = FindGroup(parent);
    for (const Common::Guid& sibling : above.Subgroups) {
      if (FindGroup(sibling).Name == group.Name)
        throw Common::Error(RefusedCode, u"A group named '" + group.Name + u"' is there already.");
    }
    group.ID = Common::CreateGuid();
    group.ParentID = parent;
    for (const Machine& machine : Machines) {
      if (Meets(machine, group.Condition))
        group.DynamicMembers.push_back(machine.ID);
    }
    above.Subgroups.push_back(group.ID);
    Groups.push_back(group);
  });
}

}  // namespace Sample
