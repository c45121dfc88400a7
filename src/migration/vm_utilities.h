#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/options/location_option.h"
#include "framework/options/vm_options.h"
#include "migration/instance_browser.h"
#include "types/replication.h"

// Turns what the user typed for a virtual machine, a server, a resource pool or a network into the
// ids and records that requests carry. A name is compared exactly, letter case included, and every
// lookup that finds nothing, or more than one, throws: a machine named wrongly must never stand
// in for another.

namespace CommandLine {

/// The context of item queries that look only at the tree of virtual machines.
Por::SharedUnit MakeVmsTreeContext(const RemoteAccess& target);

/// The machine of "--vmid", "--vmname" or "--vmconfig". An id is taken as it stands, and must be
/// a GUID (Code::InvalidGuid) other than the zero GUID (Code::InvalidArgument); a name or a path
/// is looked up in the tree of virtual machines (see vm_lookup.h). None: Code::ItemNotResolved;
/// several: Code::InvalidArgument, listing their ids.
Common::Guid ResolveVmOption(RemoteAccess& target, const VMOption& option);

/// Any instance, by id. None: Code::InvalidArgument, as for a virtual machine.
Instance ResolveVMByID(InstanceBrowser& browser, const Common::Guid& id);
/// A replica by id: a machine that names the one that it was made from ("SourceMachine").
/// Anything else: Code::InvalidArgument, naming the id.
Instance ResolveReplica(InstanceBrowser& browser, const Common::Guid& id);
/// A server by id; with a virtual center, only one that it manages ("VirtualCenterIP"). An id of
/// another kind of instance finds nothing: Code::InvalidArgument.
Instance ResolveVMServerByID(InstanceBrowser& browser, const Common::Guid& id,
                             const std::optional<std::u16string>& virtualCenter);
/// The server of the option, by id or by its one exact name: a name that two servers have is
/// refused like one that none has. Only for an option that names a server.
Instance ResolveVMServer(InstanceBrowser& browser, const VMServerOption& option,
                         const std::optional<std::u16string>& virtualCenter);

/// The one resource pool of exactly that name. None: Code::ItemNotResolved; several:
/// Code::InvalidArgument, listing their ids. Each refusal quotes the name as the line shows it.
Common::Guid ResolveResourcePoolID(RemoteAccess& target, const Common::TypedValue& name);
/// The instance's "InfrastructuralId". A missing instance or parameter: Code::ItemNotResolved.
std::u16string GetVirtualInfrastructuralID(InstanceBrowser& browser, const Common::Guid& id);
/// Both of the above: any failure becomes Code::ItemNotResolved for the name, with its cause.
std::u16string GetResourcePoolVirtualInfrastructuralID(RemoteAccess& target,
                                                       InstanceBrowser& browser,
                                                       const Common::TypedValue& name);
/// The one network of exactly that name, of the server if one is given. None, or two:
/// Code::InvalidArgument, quoting the name as the line shows it.
Instance ResolveVMNetwork(InstanceBrowser& browser, const Common::TypedValue& name,
                          const std::optional<Common::Guid>& server);

/// The machine and the address of the server that runs it. Any failure becomes
/// Code::ItemNotResolved for the machine's id, with its cause.
Replication::HostedMachine GetSourceHostParameters(InstanceBrowser& browser,
                                                   const Common::Guid& machine);
/// The same for the machine found.
Replication::HostedMachine GetSourceHostParameters(InstanceBrowser& browser, const Instance& vm);
/// The host that receives a machine: the named server, or the virtual center that manages it, with
/// the credentials for it. Without a server the record has no field set, and nothing is asked.
Replication::DestinationHost GetDestinationHostParameters(
    InstanceBrowser& browser, const VMServerOptionWithCredentials& server,
    const LocationOption& virtualCenter);

/// How disks are provisioned at the destination, from "--vmprovisioning_mode" in any letter case:
/// 0 as the original (also when not given), 1 thin, 2 thick. Another text: Code::InvalidArgument.
std::uint32_t GetReplicationProvisioningMode(const TextOption& option);

}  // namespace CommandLine
