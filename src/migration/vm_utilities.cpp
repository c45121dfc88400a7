/*
 * Turns the ids and names that options carry into GUIDs, instance records and replication
 * structures, and throws a Common::Error when an input can't be resolved. Lookups by id go through
 * the browser's FindInstance, while lookups by name fill a list from a query and leave it to
 * TheOneFound or TheOneVm to accept a single match. The functions further down build on these
 * resolvers, and some rethrow a lower failure nested in an ItemNotResolved error for the input
 * that the caller gave. No state is kept between calls.
 */
#include "migration/vm_utilities.h"

#include <algorithm>

#include "base/common/format.h"
#include "framework/utils/credential_values.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/request_options.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/value_text.h"
#include "messages/parameters.h"
#include "messages/vm_lookups.h"
#include "messages/vm_replication.h"
#include "migration/instance_parameters.h"
#include "migration/lookup_errors.h"
#include "migration/vm_lookup.h"

namespace CommandLine {
namespace {

using Common::Error;

constexpr std::string_view VirtualMachinesProjection = "gct::vms";

// The default for `where` is evaluated at the call, so the error is placed at the code that gave
// up and not in this helper. An empty `cause` leaves nothing nested.
Error ItemNotResolvedError(std::u16string_view name, Error cause = {},
                           Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  Error error(Code::ItemNotResolved, Format(Msg::ItemNotResolved, name), where);
  if (cause)
    error.SetNested(std::move(cause));
  return error;
}

/// The one instance that the query finds for the name.
Instance FindTheOne(InstanceBrowser& browser, const InstanceQuery& query, Common::MessageId kind,
                    std::u16string_view name,
                    Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  std::list<Instance> found;
  browser.GetInstances(query, found);
  // Passing `where` on places a refusal at the caller of FindTheOne.
  return TheOneFound(std::move(found), kind, name, where);
}

}  // namespace

Por::SharedUnit MakeVmsTreeContext(const RemoteAccess& target) {
  RequestOptions context(target);
  context.SetTreeProjection(VirtualMachinesProjection);
  return context.GetUnit();
}

Common::Guid ResolveVmOption(RemoteAccess& target, const VMOption& option) {
  // An id wins over a name and returns without any lookup, so the result does not prove that the
  // machine exists.
  if (const auto& id = option.GetVmId()) {
    const Common::ShownValue shown = option.ShowText();
    const Common::Guid machine = Utils::ToGuid(*id, shown);
    // The zero GUID is well formed and passes the conversion above, so it needs a test of its own.
    if (machine == Common::Guid())
      throw NotResolvedError(Msg::VirtualMachineWord, shown.GetText());
    return machine;
  }
  const VmNaming naming = VmNaming::Of(option);
  // The error for a name without a match is built before the call, whether or not it is needed.
  const Gtob::Gxt::Item machine =
      TheOneVm(FindVmItems(target, naming), naming,
               ItemNotResolvedError(naming.Shown, Error(Code::ItemNotResolved)));
  return Utils::ToGuid(machine.ID.GetLocalID());
}

Instance ResolveVMByID(InstanceBrowser& browser, const Common::Guid& id) {
  Instance instance;
  // The type of the instance is not checked, which lets GetSourceHostParameters use this function
  // for a server too.
  if (!browser.FindInstance(id, instance))
    throw NotResolvedError(Msg::VirtualMachineWord, Utils::GuidToText(id));
  return instance;
}

Instance ResolveReplica(InstanceBrowser& browser, const Common::Guid& id) {
  Instance machine = ResolveVMByID(browser, id);
  // The presence of the parameter decides; its value is not read.
  if (machine.Type != InstanceType::VirtualMachine ||
      !machine.Parameters.contains(std::u16string(InstanceParameter::SourceMachine)))
    throw Error(Code::InvalidArgument, Format(Msg::NotAReplica, Utils::GuidToText(id)));
  return machine;
}

Instance ResolveVMServerByID(InstanceBrowser& browser, const Common::Guid& id,
                             const std::optional<std::u16string>& virtualCenter) {
  Instance server;
  // The order matters: the type and the attribute mean something only once FindInstance has filled
  // the record. All three mismatches give the same error, so the message does not tell a missing
  // server from one under another center.
  if (!browser.FindInstance(id, server) || server.Type != InstanceType::VirtualServer ||
      (virtualCenter &&
       GetInstanceAttribute(server, InstanceParameter::VirtualCenterAddress) != *virtualCenter))
    throw NotResolvedError(Msg::VirtualServerWord, Utils::GuidToText(id));
  return server;
}

Instance ResolveVMServer(InstanceBrowser& browser, const VMServerOption& option,
                         const std::optional<std::u16string>& virtualCenter) {
  if (const auto& id = option.GetServerId())
    return ResolveVMServerByID(browser, *id, virtualCenter);
  const std::u16string name = option.GetServerName().value_or(u"");
  InstanceQuery query{.Type = InstanceType::VirtualServer, .FullPath = name};
  // The center narrows the query itself, so two servers of one name under different centers do not
  // count as several matches. The path by id makes the same check inside ResolveVMServerByID.
  if (virtualCenter)
    query.Requirements.push_back(MakeStringAttributeRequirement(
        std::u16string(InstanceParameter::VirtualCenterAddress), *virtualCenter));
  return FindTheOne(browser, query, Msg::VirtualServerWord, option.ShowServerName().GetText());
}

Common::Guid ResolveResourcePoolID(RemoteAccess& target, const Common::TypedValue& name) {
  std::list<Instance> pools;
  CreateInstanceBrowser(target)->GetInstances(
      {.Type = InstanceType::ResourcePool, .FullPath = name.Typed()}, pools);
  // Tested before TheOneFound so that a missing pool gives Code::ItemNotResolved, and not the
  // Code::InvalidArgument used for several pools.
  if (pools.empty())
    throw ItemNotResolvedError(name.Shown().GetText());
  // Of two pools of one name, neither is taken.
  return TheOneFound(std::move(pools), Msg::ResourcePoolWord, name.Shown().GetText()).ID;
}

std::u16string GetVirtualInfrastructuralID(InstanceBrowser& browser, const Common::Guid& id) {
  Instance instance;
  const std::u16string idText = Utils::GuidToText(id);
  if (!browser.FindInstance(id, instance))
    throw ItemNotResolvedError(idText);
  // A lookup with find keeps an absent parameter apart from one that is present but empty: the
  // first throws, the second is returned as it is.
  const auto found = instance.Parameters.find(std::u16string(InstanceParameter::InfrastructuralId));
  if (found == instance.Parameters.end())
    throw Error(Code::ItemNotResolved,
                Format(Msg::InstanceWithoutAttribute, idText, instance.FullPath,
                       InstanceParameter::InfrastructuralId));
  return found->second;
}

std::u16string GetResourcePoolVirtualInfrastructuralID(RemoteAccess& target,
                                                       InstanceBrowser& browser,
                                                       const Common::TypedValue& name) {
  try {
    // Both calls sit inside the try, so a pool without the parameter is also reported under the
    // name given and not just under its GUID.
    return GetVirtualInfrastructuralID(browser, ResolveResourcePoolID(target, name));
  } catch (const Error& cause) {
    throw ItemNotResolvedError(name.Shown().GetText(), cause);
  }
}

Instance ResolveVMNetwork(InstanceBrowser& browser, const Common::TypedValue& name,
                          const std::optional<Common::Guid>& server) {
  InstanceQuery query{.Type = InstanceType::Network, .FullPath = name.Typed()};
  // Without a server, networks of the same name on two servers are two matches, and the name is
  // refused.
  if (server)
    query.Requirements.push_back(
        MakeGuidAttributeRequirement(std::u16string(InstanceParameter::Server), *server));
  return FindTheOne(browser, query, Msg::NetworkWord, name.Shown().GetText());
}

Replication::HostedMachine GetSourceHostParameters(InstanceBrowser& browser,
                                                   const Common::Guid& machine) {
  // Declared outside the try so that the overload below runs after it. That overload wraps its own
  // failures, and calling it inside would nest the same error twice.
  Instance vm;
  try {
    vm = ResolveVMByID(browser, machine);
  } catch (const Error& cause) {
    throw ItemNotResolvedError(Utils::GuidToText(machine), cause);
  }
  return GetSourceHostParameters(browser, vm);
}

Replication::HostedMachine GetSourceHostParameters(InstanceBrowser& browser, const Instance& vm) {
  try {
    Replication::HostedMachine source;
    source.SetMachineID(vm.ID);
    // The machine's parameter holds the server's id as text. If it is absent or malformed, or the
    // server is unknown, the catch below reports the machine's id.
    const Instance server = ResolveVMByID(
        browser, Utils::ToGuid(GetInstanceAttributeThrowing(vm, InstanceParameter::Server)));
    Replication::HostParameters host;
    host.SetHostIP(server.FullPath);
    source.SetHost(host);
    return source;
  } catch (const Error& cause) {
    throw ItemNotResolvedError(Utils::GuidToText(vm.ID), cause);
  }
}

Replication::DestinationHost GetDestinationHostParameters(
    InstanceBrowser& browser, const VMServerOptionWithCredentials& server,
    const LocationOption& virtualCenter) {
  Replication::DestinationHost host;
  if (!server.IsSpecified())
    return host;
  const std::optional<std::u16string> center = virtualCenter.GetLocation();
  // The server is resolved even when a center is given, because the host id below comes from its
  // record.
  const Instance found = ResolveVMServer(browser, server, center);
  // Address and credentials must come from the same place. For a server "esx1" under a center
  // "vc1", the address and credentials are those of "vc1", while the host id is still that of
  // "esx1". Without a center, all three come from the server.
  const auto credentials = center ? virtualCenter.GetCredentials() : server.GetCredentials();
  host.SetHostIP(center ? *center : found.FullPath);
  host.SetHostCredentials(CopyNamedValue(credentials.value_or(Common::Credentials{})));
  host.SetHostID(GetInstanceAttribute(found, InstanceParameter::ServerHost));
  return host;
}

std::uint32_t GetReplicationProvisioningMode(const TextOption& option) {
  const std::optional<std::u16string> given = option.TypedOptional();
  // The test for an absent value comes first, so the comparisons may dereference `given`. For
  // example, "THIN" fails here and returns 1 below, while a text that matches none of the three
  // reaches the throw.
  if (!given || Utils::EqualsIgnoreCase(*given, u"original_vm"))
    return 0;
  if (Utils::EqualsIgnoreCase(*given, u"thin"))
    return 1;
  if (Utils::EqualsIgnoreCase(*given, u"thick"))
    return 2;
  throw Error(Code::InvalidArgument,
              Format(Msg::ValueInvalidForParameter, option.Shown(), option.GetName()));
}

}  // namespace CommandLine
