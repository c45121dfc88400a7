#include "enterprise/migration/vm_utilities.h"

#include "core/common/format.h"
#include "enterprise/command_line/host_api/item_provider.h"
#include "enterprise/command_line/utils/credential_values.h"
#include "enterprise/command_line/utils/error_codes.h"
#include "enterprise/command_line/utils/request_options.h"
#include "enterprise/command_line/utils/string_utils.h"
#include "enterprise/command_line/utils/value_text.h"
#include "messages/parameters.h"
#include "messages/vm_lookups.h"

namespace CommandLine {
namespace {

using Common::Error;

constexpr std::u16string_view VirtualMachineProtocol = u"vm";
constexpr std::string_view VirtualMachinesProjection = "gct::vms";

// Parameters of the instances.
constexpr std::u16string_view VirtualCenterAddress = u"VirtualCenterIP";
constexpr std::u16string_view ServerHost = u"VSHost";
constexpr std::u16string_view InfrastructuralId = u"InfrastructuralId";
constexpr std::u16string_view OwningServer = u"Server";

Error NotResolved(Common::MessageId kind, std::u16string_view name,
                  Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  return Error(Code::InvalidArgument, Format(Msg::ObjectNotResolved, kind, name), where);
}

Error ItemNotResolved(std::u16string_view name, Error cause = {},
                      Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  Error error(Code::ItemNotResolved, Format(Msg::ItemNotResolved, name), where);
  if (cause)
    error.SetNested(std::move(cause));
  return error;
}

/// The one instance that the query finds; none or several are `failure`.
Instance FindTheOne(InstanceBrowser& browser, const InstanceQuery& query, const Error& failure) {
  std::list<Instance> found;
  browser.GetInstances(query, found);
  if (found.size() != 1)
    throw failure;
  return std::move(found.front());
}

}  // namespace

Por::SharedUnit MakeVmsTreeContext(const RemoteAccess& target) {
  RequestOptions context(target);
  context.SetTreeProjection(VirtualMachinesProjection);
  return context.GetUnit();
}

Common::Guid ResolveVmOption(RemoteAccess& target, const VMOption& option) {
  if (const auto& id = option.GetVmId())
    return Utils::ToGuid(*id);
  std::vector<std::u16string> names;
  for (const auto* text : {&option.GetVmName(), &option.GetVmConfig()}) {
    if (*text)
      names.push_back(**text);
  }
  return Utils::ToGuid(ResolveVmID(target, names));
}

std::u16string ResolveVmID(RemoteAccess& target, const std::vector<std::u16string>& names) {
  std::optional<std::u16string> id;
  target.GetItemProvider()
      .ResolveItems(names, VirtualMachineProtocol, MakeVmsTreeContext(target),
                    [&id](const Gtob::Gxt::Item& item) {
                      // The first item wins, even when a later name finds another machine.
                      if (id)
                        return true;
                      id = item.ID.GetLocalID();
                      return false;
                    })
      .ThrowIfFailed();
  if (!id)
    throw ItemNotResolved(Utils::Join(names), Error(Code::ItemNotResolved));
  return std::move(*id);
}

Instance ResolveVMByID(InstanceBrowser& browser, const Common::Guid& id) {
  Instance instance;
  if (!browser.FindInstance(id, instance))
    throw NotResolved(Msg::VirtualMachineWord, Utils::GuidToText(id));
  return instance;
}

Instance ResolveVMServerByID(InstanceBrowser& browser, const Common::Guid& id,
                             const std::optional<std::u16string>& virtualCenter) {
  Instance server;
  if (!browser.FindInstance(id, server) || server.Type != InstanceType::VirtualServer ||
      (virtualCenter && GetInstanceAttribute(server, VirtualCenterAddress) != *virtualCenter))
    throw NotResolved(Msg::VirtualServerWord, Utils::GuidToText(id));
  return server;
}

Instance ResolveVMServer(InstanceBrowser& browser, const VMServerOption& option,
                         const std::optional<std::u16string>& virtualCenter) {
  if (const auto& id = option.GetServerId())
    return ResolveVMServerByID(browser, *id, virtualCenter);
  const std::u16string name = option.GetServerName().value_or(u"");
  InstanceQuery query{.Type = InstanceType::VirtualServer, .FullPath = name};
  if (virtualCenter)
    query.Requirements.push_back(
        MakeStringAttributeRequirement(std::u16string(VirtualCenterAddress), *virtualCenter));
  return FindTheOne(browser, query, NotResolved(Msg::VirtualServerWord, name));
}

std::u16string GetVSHost(InstanceBrowser& browser, const VMServerOption& option,
                         const LocationOption& virtualCenter) {
  if (!option.IsSpecified())
    return {};
  return GetInstanceAttribute(ResolveVMServer(browser, option, virtualCenter.GetLocation()),
                              ServerHost);
}

Common::Guid ResolveResourcePoolID(RemoteAccess& target, const std::u16string& name) {
  std::list<Instance> pools;
  CreateInstanceBrowser(target)->GetInstances(
      {.Type = InstanceType::ResourcePool, .FullPath = name}, pools);
  // Of two pools of one name, the first is taken.
  if (pools.empty())
    throw ItemNotResolved(name);
  return pools.front().ID;
}

std::u16string GetVirtualInfrastructuralID(InstanceBrowser& browser, const Common::Guid& id) {
  Instance instance;
  const std::u16string idText = Utils::GuidToText(id);
  if (!browser.FindInstance(id, instance))
    throw ItemNotResolved(idText);
  const auto found = instance.Parameters.find(std::u16string(InfrastructuralId));
  if (found == instance.Parameters.end())
    throw Error(Code::ItemNotResolved, Format(Msg::InstanceWithoutAttribute, idText,
                                              instance.FullPath, InfrastructuralId));
  return found->second;
}

std::u16string GetResourcePoolVirtualInfrastructuralID(RemoteAccess& target,
                                                       InstanceBrowser& browser,
                                                       const std::u16string& name) {
  try {
    return GetVirtualInfrastructuralID(browser, ResolveResourcePoolID(target, name));
  } catch (const Error& cause) {
    throw ItemNotResolved(name, cause);
  }
}

Instance ResolveVMNetwork(InstanceBrowser& browser, const std::u16string& name,
                          const std::optional<Common::Guid>& server) {
  InstanceQuery query{.Type = InstanceType::Network, .FullPath = name};
  if (server)
    query.Requirements.push_back(
        MakeGuidAttributeRequirement(std::u16string(OwningServer), *server));
  return FindTheOne(browser, query, NotResolved(Msg::NetworkWord, name));
}

Replication::HostedMachine GetSourceHostParameters(InstanceBrowser& browser,
                                                   const Common::Guid& machine) {
  try {
    Replication::HostedMachine source;
    source.SetMachineID(machine);
    const Instance vm = ResolveVMByID(browser, machine);
    const Instance server =
        ResolveVMByID(browser, Utils::ToGuid(GetInstanceAttributeThrowing(vm, OwningServer)));
    Replication::HostParameters host;
    host.SetHostIP(server.FullPath);
    source.SetHost(host);
    return source;
  } catch (const Error& cause) {
    throw ItemNotResolved(Utils::GuidToText(machine), cause);
  }
}

Replication::DestinationHost GetDestinationHostParameters(
    InstanceBrowser& browser, const VMServerOptionWithCredentials& server,
    const LocationOption& virtualCenter) {
  Replication::DestinationHost host;
  if (!server.IsSpecified())
    return host;
  const std::optional<std::u16string> center = virtualCenter.GetLocation();
  const Instance found = ResolveVMServer(browser, server, center);
  const auto credentials = center ? virtualCenter.GetCredentials() : server.GetCredentials();
  host.SetHostIP(center ? *center : found.FullPath);
  host.SetHostCredentials(CopyNamedValue(credentials.value_or(Common::Credentials{})));
  host.SetHostID(GetInstanceAttribute(found, ServerHost));
  return host;
}

std::uint32_t GetReplicationProvisioningMode(const TextOption& option) {
  const auto& given = option.Optional();
  if (!given || Utils::EqualsIgnoreCase(*given, u"original_vm"))
    return 0;
  if (Utils::EqualsIgnoreCase(*given, u"thin"))
    return 1;
  if (Utils::EqualsIgnoreCase(*given, u"thick"))
    return 2;
  throw Error(Code::InvalidArgument,
              Format(Msg::ValueInvalidForParameter, *given, option.GetName()));
}

}  // namespace CommandLine
