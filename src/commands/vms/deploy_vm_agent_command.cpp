#include <algorithm>

#include "base/common/format.h"
#include "base/common/host_parts.h"
#include "base/common/text_conversion.h"
#include "commands/vms/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/bool_options.h"
#include "framework/options/credentials_option.h"
#include "framework/options/keyword_option.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/parameter_errors.h"
#include "interfaces/vmware.h"
#include "messages/options.h"
#include "messages/vm_agent_commands.h"
#include "types/vmware.h"

namespace CommandLine {
namespace {

using namespace VMwareManagement;

constexpr Common::Guid DeployVmAgentCommandId =
    Common::MakeGuid("F09D5E4C-FB9A-46C4-B253-CB2799F1B379");

/// The numbers that the service gives the kinds of network card.
constexpr Keyword<std::uint32_t> NicTypes[] = {
    {u"e1000", 0},    {u"vmxnet", 1}, {u"vmxnet2", 2}, {u"vmxnet3", 3},
    {u"flexible", 4}, {u"vrdma", 5},  {u"e1000e", 6},
};

/// Throws Code::InvalidValue for a word that names no card, quoting it as the line shows it.
std::uint32_t GetNicType(std::u16string_view keyword, const Common::ShownValue& shown) {
  return ConvertKeyword<NicTypes>(keyword, Common::ShownAlready(shown));
}

using TrueFalseOption = YesNoOption<ConvertOptionTrueFalseValueToBool>;

std::string ToUtf8(const TextOption& option) {
  return Common::Utf16ToUtf8(option.ValueOr({}).Typed());
}

std::vector<std::string> ToUtf8(const TextListOption& option) {
  std::vector<std::string> texts;
  std::ranges::transform(
      option.ValueOr({}), std::back_inserter(texts),
      [](const Common::TypedText& text) { return Common::Utf16ToUtf8(text.Typed()); });
  return texts;
}

std::optional<AccessManagement::Logon> ToLogon(const CredentialsOption& option) {
  if (!option.Optional())
    return std::nullopt;
  const Common::Credentials& credentials = *option.Optional();
  return AccessManagement::Logon{credentials.UserName, credentials.Password};
}

/// The address under which the appliance's agent is to register: the host that this command
/// reached, without its port and without the brackets of an IPv6 address. A host without a name is
/// refused, quoted as the line shows it.
std::u16string GetRegistrationAddress(const RemoteAccess& target) {
  const std::u16string address = target.GetAddress();
  const std::u16string_view name = Common::SplitHost(std::u16string_view(address)).Name;
  if (name.empty())
    throw Common::Error(Code::InvalidArgument,
                        Format(Msg::ParameterValueInvalid, target.GetShownAddress()));
  return std::u16string(name);
}

/// The host or cluster that is to run the appliance: the first host that the server shows, else
/// its first cluster.
std::u16string ChooseComputeResource(const std::vector<HostInfo>& hosts,
                                     const std::vector<ClusterInfo>& clusters) {
  if (!hosts.empty())
    return hosts.front().Host;
  if (!clusters.empty())
    return clusters.front().Name;
  throw MakeMissingParameterError("vmhost");
}

struct DeployVMAgentOptions {
  explicit DeployVMAgentOptions(OptionSource& source) {
    Consume(source, VsphereAddress, Credentials, ServiceCredentials, VmHost, Storage, Network, Name,
            Drs, Ha, Nic, MacAddress, IpAddress, SubnetMask, Gateway, DnsSuffix, Dns, Wins);
    // Checked here, so that a misspelt card sends nothing, not even the look-ups.
    if (!Nic.ValueOr({}).empty())
      NicType = GetNicType(Nic.Value().Typed(), Nic.Shown());
  }

  /// Without an address of its own, the appliance asks DHCP for all of them.
  std::optional<NetworkInterfaceSettings> GetNetworkSettings() const {
    if (IpAddress.ValueOr({}).empty())
      return std::nullopt;
    NetworkInterfaceSettings settings{.Autoconf = false,
                                      .IP = ToUtf8(IpAddress),
                                      .Subnet = ToUtf8(SubnetMask),
                                      .Dns = ToUtf8(Dns),
                                      .Wins = ToUtf8(Wins),
                                      .Domain = ToUtf8(DnsSuffix)};
    if (!Gateway.ValueOr({}).empty())
      settings.Routers.push_back(ToUtf8(Gateway));
    return settings;
  }

  TextOption VsphereAddress{"vsphere_address"};
  /// The one that belongs neither to --host nor to --log: the logon for the vSphere address.
  CredentialsOption Credentials;
  CredentialsOption ServiceCredentials{"vmconnection_credentials"};
  TextOption VmHost{"vmhost"};
  TextOption Storage{"vmstorage"};
  TextOption Network{"vmnetwork"};
  TextOption Name{"vmname"};
  TrueFalseOption Drs{"vmdrs"};
  TrueFalseOption Ha{"vmha"};
  TextOption Nic{"vmnic"};
  TextOption MacAddress{"mac_address"};
  TextOption IpAddress{"ip_address"};
  TextOption SubnetMask{"subnet_mask"};
  TextOption Gateway{"gateway"};
  TextOption DnsSuffix{"dns_suffix"};
  TextListOption Dns{"dns"};
  TextListOption Wins{"wins"};
  std::optional<std::uint32_t> NicType;
};

/// The management server deploys the appliance itself: there is no machine of its for --address to
/// name, and one named would be ignored, so the option is refused as one that the command does not
/// know.
class DeployVMAgentCommand final
  : public CommandWith<DeployVMAgentOptions, TargetOnlyRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    AddApplianceParameters parameters;
    parameters.SetAccessToken(Common::Utf8ToUtf16(target.GetAccessToken()));
    parameters.SetAppliances({MakeAppliance(target)});
    parameters.SetRegistrationAddress(GetRegistrationAddress(target));
    Send(target, DeployVmAgentCommandId, parameters, handler);
  }

private:
  DeployApplianceParameters MakeAppliance(RemoteAccess& target) const {
    DeployApplianceParameters appliance{.Host = Options.VsphereAddress.ValueOr({}).Typed(),
                                        .HostCredentials = ToLogon(Options.Credentials),
                                        .Storage = Options.Storage.TypedOptional(),
                                        .Network = Options.Network.TypedOptional(),
                                        .ServiceCredentials = ToLogon(Options.ServiceCredentials),
                                        .Name = Options.Name.TypedOptional(),
                                        .NetworkSettings = Options.GetNetworkSettings(),
                                        .MacAddress = ToUtf8(Options.MacAddress),
                                        .NicType = Options.NicType,
                                        .EnableDrs = Options.Drs.Optional(),
                                        .EnableHA = Options.Ha.Optional()};
    // Without an address, the first vCenter Server that the management server knows.
    std::u16string registeredCenter;
    if (appliance.Host.empty()) {
      std::vector<VCenterInfo> centers;
      Call(target, VMwareManager::MakeGetVCentersRequest(centers));
      if (centers.empty())
        throw MakeMissingParameterError(Options.VsphereAddress.GetName());
      registeredCenter = appliance.Host = centers.front().Host;
    }
    appliance.ComputeResource = Options.VmHost.ValueOr({}).Typed();
    if (appliance.ComputeResource.empty())
      appliance.ComputeResource = FindComputeResource(target, appliance, registeredCenter);
    return appliance;
  }

  /// A registered server is asked for what it manages; any other with the logon given.
  static std::u16string FindComputeResource(RemoteAccess& target,
                                            const DeployApplianceParameters& appliance,
                                            const std::u16string& registeredCenter) {
    std::vector<HostInfo> hosts;
    std::vector<ClusterInfo> clusters;
    if (registeredCenter.empty())
      Call(target,
           VMwareManager::MakeGetComputeResourcesRequest(
               appliance.Host, appliance.HostCredentials.value_or(AccessManagement::Logon{}), hosts,
               clusters));
    else
      Call(target,
           VMwareManager::MakeGetManagedResourcesRequest(registeredCenter, hosts, clusters));
    return ChooseComputeResource(hosts, clusters);
  }
};

}  // namespace

constexpr ExecutorEntry DeployVMAgentExecutor = ExecutorOf<DeployVMAgentCommand, [] {
  return ExecutorInfo{.Name = "DeployVMAgentExecutor",
                      .Words = {"deploy", "vm_agent"},
                      .Description = Msg::DeployVmAgentDescription,
                      .Parameters = Msg::DeployVmAgentParameters,
                      .Unlisted = "vmdrs vmha",
                      .Further = "dns vmconnection_credentials wins"};
}>();

}  // namespace CommandLine
