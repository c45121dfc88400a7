/*
 * Keeps a small virtual infrastructure in memory and lets commands change it. Machines and servers
 * appear in two views, the item tree and the instances, which Add, Show and Remove keep in line
 * with the Machines list. Public methods and the handlers that read or change this state take
 * Mutex, while the private helpers count on the caller to hold it. A typical handler finds its
 * machine, checks the request, changes the record, calls Show and returns a job from Start.
 * Listeners set through OnEachMachine hear of machines that come and go, so that disks and mounts
 * can follow.
 */
#include "tools/sample_service/sample_vms.h"

#include <algorithm>
#include <ctime>

#include "base/common/text_conversion.h"
#include "interfaces/vmware.h"
#include "tests/support/fake_service/vms/vm_items.h"
#include "types/rhev.h"
#include "types/vmware.h"

namespace Sample {
namespace {

using InstanceManagement::Instance;
using Text = std::u16string;

constexpr Common::Guid DeleteCommand = Common::MakeGuid("EE4C898D-3C16-4398-88E3-21AA0C871FAF");
constexpr Common::Guid SaveChangesCommand =
    Common::MakeGuid("8D14459E-EEB6-46E3-BDD9-0D8CE29FB5C8");
constexpr Common::Guid UnmountCommand = Common::MakeGuid("00861C9B-A3D7-4fE0-8FBD-31D1F754E17D");
constexpr Common::Guid FinalizeCommand = Common::MakeGuid("9C07D39B-5466-4B9C-97C7-9EE8F9163FD2");
constexpr Common::Guid MountCommand = Common::MakeGuid("A2478C15-E555-4DAE-B878-7D06466DE9AC");
constexpr Common::Guid ReplicateCommand = Common::MakeGuid("D0A1935E-05A7-4A14-B2EE-AA4C56DB3358");
constexpr Common::Guid FailoverCommand = Common::MakeGuid("724667CB-409C-4F4E-85E2-094F4679B837");
constexpr Common::Guid FallbackCommand = Common::MakeGuid("B30E4F88-8FBF-4EA7-82AF-B16FA391A307");
constexpr Common::Guid DeployCommand = Common::MakeGuid("F09D5E4C-FB9A-46C4-B253-CB2799F1B379");
constexpr Common::Guid ListExported = Common::MakeGuid("2933193A-E3F3-4A07-88AC-E238A5BE040F");
constexpr Common::Guid ImportExported = Common::MakeGuid("4E863442-CB40-4B60-A3DA-3A10FCA71F00");
constexpr Common::Guid DeleteExported = Common::MakeGuid("4CF05B24-40BF-4BAA-A9B1-CCDBC64FBE01");

constexpr Common::ErrorCode NotFoundCode = 0x40011;
constexpr Common::ErrorCode RefusedCode = 0x40013;

// The kinds of instances.
constexpr std::uint32_t MachineType = 4;
constexpr std::uint32_t ServerType = 5;
constexpr std::uint32_t ResourcePoolType = 10;
constexpr std::uint32_t NetworkType = 15;

constexpr std::int64_t Day = 24 * 60 * 60;

constexpr Common::Guid Esx1 = Common::MakeGuid("4D2E6A10-3B7C-4F85-9E21-6C0A8B4D1E01");
constexpr Common::Guid Esx2 = Common::MakeGuid("4D2E6A10-3B7C-4F85-9E21-6C0A8B4D1E02");
// Used both as web01's own id and as the Original of web01-replica; this link is what falling back
// follows.
constexpr Common::Guid Web01 = Common::MakeGuid("7C3B9E41-5A2D-4B68-8F17-3E0D6A9C2B01");

constexpr const char16_t* Running = u"Running";
constexpr const char16_t* Stopped = u"Stopped";

Text GuidText(const Common::Guid& id) {
  return Common::GuidToText(id);
}

}  // namespace

// The order matters: servers come before machines, as Add looks up the server of each and throws
// without it, and the handlers come last, so that no request meets a half-filled list. The
// listeners are set later, and OnEachMachine then reports the machines added here.
VirtualMachines::VirtualMachines(Fake::FakeService& service, Fake::ItemTree tree,
                                 MessageHandlers& commands, Work& jobs)
  : Tree(std::move(tree)), Instances(service), Jobs(jobs) {
  AddServer({.Id = Esx1, .Name = u"esx1.lab", .Host = u"host-12"});
  AddServer({.Id = Esx2, .Name = u"esx2.lab", .Host = u"host-31", .VCenter = u"vc1.lab"});
  Instances.Add(
      {.ID = Common::MakeGuid("4D2E6A10-3B7C-4F85-9E21-6C0A8B4D1E11"),
       .Type = ResourcePoolType,
       .FullPath = u"Production",
       .Parameters = {{u"InfrastructuralId", u"resgroup-8"}, {u"Server", GuidText(Esx2)}}});
  for (const Common::Guid& server : {Esx1, Esx2}) {
    Common::Guid network = server;
    // Derives the network's id from its server's by raising the last byte: 01 becomes 21 and 02
    // becomes 22 in hexadecimal. Neither meets the resource pool's id, which ends in 11.
    network.Data4[7] += 0x20;
    Instances.Add({.ID = network,
                   .Type = NetworkType,
                   .FullPath = u"VM Network",
                   .Parameters = {{u"Server", GuidText(server)}}});
  }

  const std::int64_t now = std::time(nullptr);
  Add({.Id = Web01, .Name = u"web01", .Server = Esx1, .State = Running, .System = u"Linux"});
  Add({.Id = Common::MakeGuid("7C3B9E41-5A2D-4B68-8F17-3E0D6A9C2B02"),
       .Name = u"db01",
       .Server = Esx1,
       .State = Running,
       .System = u"Windows Server 2022"});
  Add({.Id = Common::MakeGuid("7C3B9E41-5A2D-4B68-8F17-3E0D6A9C2B03"),
       .Name = u"mail01",
       .Server = Esx2,
       .State = Stopped,
       .System = u"Linux"});
  // A set Original is what makes a machine a replica: it can fail over, but cannot be replicated
  // itself. The name is also the default for a replica of web01, so replicating web01 without a
  // name template is refused while this one exists.
  Add({.Id = Common::MakeGuid("7C3B9E41-5A2D-4B68-8F17-3E0D6A9C2B04"),
       .Name = u"web01-replica",
       .Server = Esx2,
       .State = Stopped,
       .System = u"Linux",
       .Original = Web01,
       .Replicated = now - Day});

  // Pairs of a name and an id; a request may give either.
  Exported = {{u"legacy-crm", u"9A1F3C52-6B4D-4E27-8C90-1D2E3F4A5B61"},
              {u"old-intranet", u"9A1F3C52-6B4D-4E27-8C90-1D2E3F4A5B62"}};
  Serve(commands);
  ServeExportDomain(commands);
  ServeVCenter(service);
}

// The tree item is made first and kept in the record, as Add hangs machines under it. The record
// is moved into the list last, after its fields have been read for the instance.
void VirtualMachines::AddServer(Server server) {
  server.Item = Fake::AddResolvableVmServer(Tree, GuidText(server.Id), server.Name);
  Instance instance{.ID = server.Id,
                    .Type = ServerType,
                    .FullPath = server.Name,
                    .Parameters = {{u"Name", server.Name},
                                   {u"Type", u"vmwesx"},
                                   {u"VSHost", server.Host},
                                   {u"Version", u"7.0.3"}}};
  // Only a server under a vCenter Server has this parameter; ServeVCenter goes by the same field
  // and leaves out servers without it.
  if (!server.VCenter.empty())
    instance.Parameters.emplace(u"VirtualCenterIP", server.VCenter);
  Instances.Add(std::move(instance));
  Servers.push_back(std::move(server));
}

// The caller must have checked that the name is free. FindServer throws for an unknown server
// before anything has changed. The returned reference stays valid while other machines come and
// go, as Machines is a list.
VirtualMachines::Machine& VirtualMachines::Add(Machine machine) {
  machine.Item =
      Fake::AddVmOn(Tree, FindServer(machine.Server).Item, GuidText(machine.Id), machine.Name);
  // A bare entry is enough here, since Show replaces it with the full one and is the one place
  // that builds a machine's parameters.
  Instances.Add({.ID = machine.Id, .Type = MachineType});
  Show(machine);
  // The listener runs under Mutex and before the machine is in the list.
  if (Added)
    Added(UriOf(machine));
  return Machines.emplace_back(std::move(machine));
}

// Builds the whole instance anew from the record, so a change to a machine's state, name or origin
// shows only once this has run. The tree is not touched: a rename must replace the item there as
// well. For web01 on esx1.lab the path becomes [datastore1] web01/web01.vmx.
void VirtualMachines::Show(const Machine& machine) {
  const Server& server = FindServer(machine.Server);
  Instance instance{
      .ID = machine.Id,
      .Type = MachineType,
      .FullPath = machine.Name,
      .Parameters = {{u"Name", machine.Name},
                     {u"VMHostName", server.Name},
                     {u"State", machine.State},
                     {u"OperatingSystem", machine.System},
                     {u"Server", GuidText(server.Id)},
                     {u"Uri", u"vm://" + server.Name + u"/" + machine.Name},
                     {u"Path", u"[datastore1] " + machine.Name + u"/" + machine.Name + u".vmx"}}};
  // Only replicas carry these two; the time is written as decimal seconds since the epoch.
  if (!machine.Original.IsNull()) {
    instance.Parameters.emplace(u"SourceMachine", GuidText(machine.Original));
    instance.Parameters.emplace(u"ReplicationTime",
                                Common::Utf8ToUtf16(std::to_string(machine.Replicated)));
  }
  Instances.Replace(std::move(instance));
}

// Find throws for an unknown id before anything is removed. The list entry goes last, as its item
// and name are still needed for the tree and the listener. The id must not be a reference into
// that entry, so the handlers pass the one of their copy.
void VirtualMachines::Remove(const Common::Guid& id) {
  const Machine& machine = Find(id);
  Tree.Remove(machine.Item);
  Instances.Remove(id);
  if (Removed)
    Removed(machine.Name);
  Machines.remove_if([&id](const Machine& known) { return known.Id == id; });
}

// The server may be empty for the first one, esx1.lab, or an id, or a host or name such as host-31
// or esx2.lab. Both server and name are checked before Add, so a failure changes nothing.
Text VirtualMachines::AddMachine(const Text& name, const Text& server, bool runsFromBackup,
                                 bool running) {
  const std::lock_guard lock(Mutex);
  const Server* host = &Servers.front();
  if (!server.empty()) {
    const auto id = Common::GuidFromString(server);
    // Text counts as an id only if it parses and also passes IsGuidText; anything else is looked
    // for as a host or a name. FindServer throws by itself, so the null below can only come from
    // FindServerByHost.
    host = id && Common::IsGuidText(Common::Utf16ToUtf8(server)) ? &FindServer(*id)
                                                                 : FindServerByHost(server);
    if (host == nullptr)
      throw Common::Error(NotFoundCode, u"There is no virtualization server '" + server + u"'.");
  }
  RequireFreeName(name);
  return UriOf(Add({.Id = Common::CreateGuid(),
                    .Name = name,
                    .Server = host->Id,
                    .State = running ? Running : Stopped,
                    .System = u"Linux",
                    .RunsFromBackup = runsFromBackup}));
}

// Gives false for an unknown name instead of throwing, so that a whole recovery can make the
// machine then. The first match is enough, as names are unique.
bool VirtualMachines::SetRunning(const Text& name, bool running) {
  const std::lock_guard lock(Mutex);
  for (Machine& machine : Machines) {
    if (machine.Name == name) {
      machine.State = running ? Running : Stopped;
      Show(machine);
      return true;
    }
  }
  return false;
}

// New listeners replace the earlier ones. Setting them and reporting the present machines under
// one lock means that no machine is missed or reported twice. They are called with Mutex held,
// here and later, so they must not call this class's locking methods. The first must not be empty,
// as it is called here unchecked.
void VirtualMachines::OnEachMachine(std::function<void(const Text& uri)> added,
                                    std::function<void(const Text& name)> removed) {
  const std::lock_guard lock(Mutex);
  Added = std::move(added);
  Removed = std::move(removed);
  for (const Machine& machine : Machines)
    Added(UriOf(machine));
}

std::list<Common::Guid> VirtualMachines::GetIds() const {
  const std::lock_guard lock(Mutex);
  std::list<Common::Guid> ids;
  for (const Machine& machine : Machines)
    ids.push_back(machine.Id);
  return ids;
}

// Looks among the machines first, then the servers. Ids are compared as text, exactly as
// GuidToText writes them, so another spelling of the same id is not found.
Text VirtualMachines::NameOf(const Text& id) const {
  const std::lock_guard lock(Mutex);
  for (const Machine& machine : Machines) {
    if (GuidText(machine.Id) == id)
      return machine.Name;
  }
  for (const Server& server : Servers) {
    if (GuidText(server.Id) == id)
      return server.Name;
  }
  throw Common::Error(NotFoundCode,
                      u"There is no virtual machine or server with the ID " + id + u".");
}

// Built from the present name and server, so a rename changes the URI. It has the same form as the
// Uri parameter in Show.
Text VirtualMachines::UriOf(const Machine& machine) const {
  return u"vm://" + FindServer(machine.Server).Name + u"/" + machine.Name;
}

VirtualMachines::Machine& VirtualMachines::Find(const Common::Guid& id) {
  for (Machine& machine : Machines) {
    if (machine.Id == id)
      return machine;
  }
  throw Common::Error(NotFoundCode,
                      u"There is no virtual machine with the ID " + GuidText(id) + u".");
}

// For requests that carry the id as text. Text that is no id ends in NotFoundCode, just as an id
// that no machine has.
VirtualMachines::Machine& VirtualMachines::FindText(const Text& id) {
  const auto guid = Common::GuidFromString(id);
  if (!guid || !Common::IsGuidText(Common::Utf16ToUtf8(id)))
    throw Common::Error(NotFoundCode, u"'" + id + u"' is not the ID of a virtual machine.");
  return Find(*guid);
}

const VirtualMachines::Server& VirtualMachines::FindServer(const Common::Guid& id) const {
  for (const Server& server : Servers) {
    if (server.Id == id)
      return server;
  }
  throw Common::Error(NotFoundCode,
                      u"There is no virtualization server with the ID " + GuidText(id) + u".");
}

// Matches either name of a server, so host-12 and esx1.lab find the same one. Null means none,
// which leaves the error to the caller.
const VirtualMachines::Server* VirtualMachines::FindServerByHost(const Text& host) const {
  for (const Server& server : Servers) {
    if (server.Host == host || server.Name == host)
      return &server;
  }
  return nullptr;
}

// Names must be unique across all servers, not just on one: SetRunning finds machines by name
// alone, and mount points are made from it too.
void VirtualMachines::RequireFreeName(const Text& name) const {
  if (name.empty())
    throw Common::Error(RefusedCode, u"A virtual machine needs a name.");
  for (const Machine& machine : Machines) {
    if (machine.Name == name)
      throw Common::Error(RefusedCode, u"A virtual machine is named '" + name + u"' already.");
  }
}

// The job only reports: by now the handler has made its change. The machine is read for its name,
// so after a removal it must be a copy.
Fake::Activity VirtualMachines::Start(const Text& name, const Machine& machine) {
  return Jobs.Start({.Name = name, .Sources = {machine.Name}});
}

void VirtualMachines::Serve(MessageHandlers& commands) {
  // Each handler checks the whole request before it changes anything.
  commands.On(DeleteCommand, [this](const Por::Unit& argument) {
    const std::lock_guard lock(Mutex);
    // A copy, as Remove erases the listed machine and Start still needs its name.
    const Machine machine = FindText(argument.GetOr<Text>("ID"));
    Remove(machine.Id);
    return Start(u"Deleting a virtual machine", machine);
  });
  commands.On(UnmountCommand, [this](const Por::Unit& argument) {
    const std::lock_guard lock(Mutex);
    const Machine machine = Find(argument.GetOr<Common::Guid>("ID"));
    // Any other machine has to be deleted instead. The flag comes from AddMachine, and finalizing
    // clears it.
    if (!machine.RunsFromBackup)
      throw Common::Error(RefusedCode, u"'" + machine.Name +
                                           u"' does not run from a backup: there is nothing to "
                                           u"unmount.");
    Remove(machine.Id);
    return Start(u"Unmounting a virtual machine", machine);
  });
  // Changes no record: the machine goes on running from its backup and can still be unmounted or
  // finalized.
  commands.On(SaveChangesCommand, [this](const Por::Unit& argument) {
    const std::lock_guard lock(Mutex);
    const Machine& machine = Find(argument.GetOr<Common::Guid>("ID"));
    if (!machine.RunsFromBackup)
      throw Common::Error(RefusedCode, u"'" + machine.Name +
                                           u"' does not run from a backup: it has no changes "
                                           u"to save.");
    return Start(u"Saving the changes of a virtual machine", machine);
  });
  commands.On(FinalizeCommand, [this](const Por::Unit& argument) {
    const std::lock_guard lock(Mutex);
    Machine& machine = Find(argument.GetOr<Common::Guid>("ID"));
    if (!machine.RunsFromBackup)
      throw Common::Error(RefusedCode, u"'" + machine.Name +
                                           u"' does not run from a backup: it is finalized "
                                           u"already.");
    const Text name = argument.GetOr<Text>("FinalizedName");
    // An empty name, or the one it has, keeps the name. The check must be skipped for its own
    // name, which would otherwise count as taken by the machine itself.
    if (!name.empty() && name != machine.Name)
      RequireFreeName(name);
    // It runs from its own disks now, and from no backup.
    if (Removed)
      Removed(machine.Name);
    // The listener was told the old name, under which the mount was made, so the rename has to
    // come after it. The tree item is made anew with the same id under the same server, and the
    // record must take the new key for a later Remove to work.
    if (!name.empty() && name != machine.Name) {
      Tree.Remove(machine.Item);
      machine.Name = name;
      machine.Item =
          Fake::AddVmOn(Tree, FindServer(machine.Server).Item, GuidText(machine.Id), name);
    }
    // From here on, unmounting, saving changes and finalizing again are refused for this machine.
    machine.RunsFromBackup = false;
    Show(machine);
    return Start(u"Finalizing the recovery of a virtual machine", machine);
  });

  commands.On(ReplicateCommand, [this](const Por::Unit& argument) {
    const std::lock_guard lock(Mutex);
    const Machine& original = Find(argument.GetOr<Common::Guid>("Source.MachineID"));
    if (!original.Original.IsNull())
      throw Common::Error(RefusedCode, u"'" + original.Name + u"' is a replica itself.");
    // Without a host, the replica goes to the other server.
    const Text host = argument.GetOr<Text>("TargetHost.HostID");
    // Null stands both for no host given and for an unknown one; the next check tells them apart,
    // so that a mistyped host does not fall through to the default server.
    const Server* server = host.empty() ? nullptr : FindServerByHost(host);
    if (!host.empty() && server == nullptr)
      throw Common::Error(NotFoundCode, u"There is no virtualization server '" + host + u"'.");
    // By default a replica of db01 on esx1.lab goes to esx2.lab, and one of mail01 the other way.
    // A host that is named may also be the original's own.
    const Common::Guid target =
        server != nullptr ? server->Id : (original.Server == Esx1 ? Esx2 : Esx1);
    Text name = argument.GetOr<Text>("TargetSettings.NameTemplate");
    if (name.empty())
      name = original.Name + u"-replica";
    // The default name is checked as well: db01 gives db01-replica, and a second request without a
    // template is refused while that one exists.
    RequireFreeName(name);
    const Machine& replica = Add({.Id = Common::CreateGuid(),
                                  .Name = name,
                                  .Server = target,
                                  .State = Stopped,
                                  .System = original.System,
                                  .Original = original.Id,
                                  .Replicated = std::time(nullptr)});
    return Start(u"Replicating a virtual machine", replica);
  });
  // Only the replica changes; the original keeps its state. FailedOver is what falling back
  // requires later, and it stops a second failover.
  commands.On(FailoverCommand, [this](const Por::Unit& argument) {
    const std::lock_guard lock(Mutex);
    Machine& replica = Find(argument.GetOr<Common::Guid>("Source.MachineID"));
    if (replica.Original.IsNull())
      throw Common::Error(RefusedCode, u"'" + replica.Name + u"' is no replica.");
    if (replica.FailedOver)
      throw Common::Error(RefusedCode, u"'" + replica.Name + u"' has failed over already.");
    replica.FailedOver = true;
    replica.State = Running;
    Show(replica);
    return Start(u"Failing over to a replica", replica);
  });
  commands.On(FallbackCommand, [this](const Por::Unit& argument) {
    const std::lock_guard lock(Mutex);
    const auto actions = argument.GetOr<Por::Array>("Actions");
    if (actions.empty())
      throw Common::Error(RefusedCode, u"The request names no replica.");
    // Only the first action is carried out. FailedOver is set by the failover handler alone, after
    // its check for a replica, so it need not be checked again that this is one.
    Machine& replica = Find(actions.front().GetOr<Common::Guid>("Source.MachineID"));
    if (!replica.FailedOver)
      throw Common::Error(RefusedCode, u"'" + replica.Name +
                                           u"' has not failed over: there is nothing to fall "
                                           u"back from.");
    replica.FailedOver = false;
    replica.State = Stopped;
    Show(replica);
    // The original is switched on whatever its state was. If it has been deleted, the loop finds
    // nothing and the replica is still stopped.
    for (Machine& machine : Machines) {
      if (machine.Id == replica.Original) {
        machine.State = Running;
        Show(machine);
      }
    }
    return Start(u"Falling back from a replica", replica);
  });
  // Takes no lock, as it reads nothing of the machines; the job names the vCenter Server of
  // esx2.lab.
  commands.On(DeployCommand, [this](const Por::Unit&) {
    return Jobs.Start({.Name = u"Deploying an agent", .Sources = {u"vc1.lab"}});
  });
}

// The vCenter Server that manages esx2.lab, as an agent's deployment looks for a host.
void VirtualMachines::ServeVCenter(Fake::FakeService& service) {
  using namespace VMwareManagement;
  // Takes the name of a vCenter Server, for all its hosts, or of a single host. Thus vc1.lab,
  // esx2.lab and host-31 each give esx2.lab, while esx1.lab throws, as no vCenter Server manages
  // it. The handlers below keep copies of this function, since they outlive the call that makes
  // it.
  const auto hostsOf = [this](const Text& name) {
    const std::lock_guard lock(Mutex);
    const Server* server = FindServerByHost(name);
    std::vector<HostInfo> hosts;
    for (const Server& known : Servers) {
      if (!known.VCenter.empty() && (known.VCenter == name || &known == server))
        hosts.push_back({.Host = known.Name,
                         .Type = u"ESXi",
                         .Version = u"7.0.3",
                         .Storages = {u"datastore2"},
                         .Networks = {u"VM Network"}});
    }
    if (hosts.empty())
      throw Common::Error(NotFoundCode, u"No vCenter Server or host is named '" + name + u"'.");
    return hosts;
  };
  // The host must stay the same as the VCenter of esx2.lab, or looking up its resources would find
  // nothing.
  service.Handle(VMwareManager::GetVCenters, [](std::vector<VCenterInfo>& centers) {
    centers = {{.Host = u"vc1.lab", .User = u"administrator@vsphere.local"}};
  });
  service.Handle(VMwareManager::GetManagedResources,
                 [hostsOf](const Text& center, std::vector<HostInfo>& hosts, auto& clusters) {
                   hosts = hostsOf(center);
                   clusters.clear();
                 });
  service.Handle(VMwareManager::GetComputeResources,
                 [hostsOf](const Text& host, const AccessManagement::Logon&,
                           std::vector<HostInfo>& hosts, auto& clusters) {
                   hosts = hostsOf(host);
                   clusters.clear();
                 });
}

void VirtualMachines::ServeExportDomain(MessageHandlers& commands) {
  commands.On(ListExported, [this](const Por::Unit&) {
    const std::lock_guard lock(Mutex);
    std::vector<Rhev::MachineInfo> machines;
    for (const auto& [name, id] : Exported) {
      Rhev::Resource item;
      item.SetName(name);
      item.SetID(id);
      Rhev::MachineInfo info;
      info.SetItem(item);
      info.SetDescription(u"Exported from the old cluster");
      // Counted back from the time of the request, so the machines show as 30 days old whenever
      // they are listed.
      info.SetCreationTime(std::time(nullptr) - 30 * Day);
      machines.push_back(info);
    }
    Rhev::ListExportedMachinesResponse response;
    response.SetMachines(machines);
    // The answer goes out with the activity itself, which is completed here with the response as
    // its result.
    Fake::Activity activity = Jobs.Acknowledge();
    activity.Succeed(response.CloneUnit());
    return activity;
  });
  // Either a name or an id is enough, and an empty one is ignored, so it cannot match by accident.
  // If the two belong to different machines, the first listed wins: legacy-crm with the id of
  // old-intranet gives legacy-crm. Call it with Mutex held, and use the iterator before Exported
  // changes.
  const auto find = [this](const Text& name, const Text& id) {
    const auto found = std::ranges::find_if(Exported, [&](const auto& machine) {
      return (!name.empty() && machine.first == name) || (!id.empty() && machine.second == id);
    });
    if (found == Exported.end())
      throw Common::Error(NotFoundCode, u"The export domain holds no machine '" +
                                            (name.empty() ? id : name) + u"'.");
    return found;
  };
  // The export domain keeps the machine, so it can be imported again.
  commands.On(ImportExported, [this, find](const Por::Unit& argument) {
    const std::lock_guard lock(Mutex);
    const auto machine =
        find(argument.GetOr<Text>("Source.MachineName"), argument.GetOr<Text>("Source.MachineID"));
    return Jobs.Start({.Name = u"Importing a virtual machine", .Sources = {machine->first}});
  });
  commands.On(DeleteExported, [this, find](const Por::Unit& argument) {
    const std::lock_guard lock(Mutex);
    const auto machine =
        find(argument.GetOr<Text>("Machine.Name"), argument.GetOr<Text>("Machine.ID"));
    // Later listings leave the machine out, and importing or deleting it again ends in
    // NotFoundCode.
    Exported.erase(machine);
    return Jobs.Acknowledge();
  });
}

}  // namespace Sample
