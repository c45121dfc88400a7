#include "base/common/address_password.h"
#include "base/common/format.h"
#include "base/common/guid.h"
#include "base/common/text_conversion.h"
#include "commands/machines/executors.h"
#include "data/strings/obscurer_settings.h"
#include "domains/security/establish_trust.h"
#include "framework/addons_common/executor_of.h"
#include "framework/addons_common/machine_lookup.h"
#include "framework/host_api/environment_options.h"
#include "framework/options/credentials_option.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/parameter_errors.h"
#include "framework/utils/string_utils.h"
#include "interfaces/machine.h"
#include "messages/machine_commands.h"
#include "remoting/connect/connect.h"
#include "requests/access/run_request.h"
#include "requests/access/unanswered.h"

namespace CommandLine {
namespace {

using namespace MachineManagement;

/// The milliseconds that the machine may take to tell of itself, as long as a step of the trust.
constexpr std::uint32_t AskTimeout = 120'000;

struct AddMachineOptions {
  explicit AddMachineOptions(OptionSource& source)
    : RenewHashCache(source.GetEnvironmentOptions().GetConnectionSettings().RenewHashCache) {
    Consume(source, Address, Logon);
  }

  /// Checked on each run, so that a run with none fails before it connects.
  const std::u16string& GetAddress() const {
    if (Address.ValueOr({}).empty())
      throw MakeMissingParameterError(Address.GetName());
    return Address.Value().Typed();
  }

  TextOption Address{"machine_address"};
  /// The machine's logon. The one right after "--host" is the server's, and not seen here.
  CredentialsOption Logon;
  /// The machine's certificate is held to the one seen before, as that of "--host" is.
  const bool RenewHashCache;
};

/// Registers the machine with the management server that is the target, once the two trust each
/// other. A step that fails ends the run: the logon goes nowhere but to the machine typed, and the
/// server trusts no certificate but the one that the machine showed when the logon reached it.
template <MachineRole Role>
class AddMachineCommand final : public CommandWith<AddMachineOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const std::u16string& address = Options.GetAddress();
    const Common::Credentials logon = Options.Logon.ValueOr({});
    const auto shown = std::make_shared<SecurityManagement::HandshakeCertificate>();
    const std::shared_ptr<Binding::AccessPoint> machine = Connect(address, logon, shown);
    const Machine own = AskOwnRecord(*machine, address);

    SecurityManagement::EstablishTrust(*machine, *shown, *target.GetAccessPoint(), true)
        .ThrowIfFailed();

    const MachineCredentials credentials{.MachineAddress = address,
                                         .UserLogon = logon.UserName,
                                         .UserPassword = logon.Password,
                                         .Role = Role};
    Machine added;
    if (const Common::Error refusal = ExecuteRequest(
            CentralizedMachineManager::MakeAddMachineRequest(credentials, added), target)) {
      // The trust stays whatever the server answers, and so the error says so.
      const auto text =
          Binding::IsUnanswered(refusal) ? Msg::MachineMaybeAdded : Msg::MachineNotAdded;
      throw Common::Error(Code::MachineNotAdded, Format(text, Common::MaskAddressPassword(address)))
          .SetNested(refusal);
    }
    RequireAdded(added, own);
  }

private:
  /// What the machine says of itself before anything changes: a server registers it under the id
  /// that it gives there, and with its name. The address and role are those that the command asks.
  static Machine AskOwnRecord(Binding::AccessPoint& machine, const std::u16string& address) {
    Machine own{.Info = {.Role = Role}, .MachineAddress = address};
    Binding::ExecuteWithTimeout(machine, MachineManager::MakeGetMachineIDRequest(own.ID),
                                AskTimeout)
        .ThrowIfFailed();
    Binding::ExecuteWithTimeout(machine, MachineManager::MakeGetMachineInfoRequest(own.Info),
                                AskTimeout)
        .ThrowIfFailed();
    own.Info.Role = Role;
    return own;
  }

  /// The server answers with the machine that it has registered: the one at the address asked,
  /// in the role asked, under the id and name that the machine gave of itself. Any other is
  /// another machine, or this one in another role, and no success. An answer that names no
  /// machine says nothing of it. Nothing can be undone, so the error tells what the server said
  /// beside what was asked.
  static void RequireAdded(const Machine& added, const Machine& own) {
    if (added.MachineAddress.empty() && added.ID.IsNull())
      return;
    if (Utils::EqualsIgnoreCase(added.MachineAddress, own.MachineAddress) &&
        added.Info.Role == Role && added.ID == own.ID && added.Info.Name == own.Info.Name)
      return;
    throw Common::Error(
        Code::AnswerContradicted,
        Format(Msg::MachineAddedAsAnother, Describe(own), RoleText(Role), Describe(added),
               RoleText(added.Info.Role), Common::MaskAddressPassword(own.MachineAddress)));
  }

  /// "'10.0.0.9' (<id>, named 'web01')", as far as the record tells.
  static std::u16string Describe(const Machine& machine) {
    std::u16string text = u"'" + Common::MaskAddressPassword(machine.MachineAddress) + u"'";
    if (machine.ID.IsNull() && machine.Info.Name.empty())
      return text;
    text += u" (";
    if (!machine.ID.IsNull())
      text += Common::GuidToText(machine.ID) + (machine.Info.Name.empty() ? u"" : u", ");
    if (!machine.Info.Name.empty())
      text += u"named '" + machine.Info.Name + u"'";
    return text + u")";
  }

  static std::u16string RoleText(MachineRole role) {
    switch (role) {
      case MachineRole::ROLE_MMS:
        return u"a managed machine";
      case MachineRole::ROLE_HMS:
        return u"a management server";
      case MachineRole::ROLE_SS:
        return u"a storage node";
    }
    return u"role " + RoleNumberText(role);
  }

  std::shared_ptr<Binding::AccessPoint> Connect(const std::u16string& address,
                                                const Common::Credentials& logon,
                                                const Binding::StatusHandlerPtr& handler) const {
    const Binding::ConnectionParameters parameters{.Host = Common::Utf16ToUtf8(address),
                                                   .UserName = logon.UserName,
                                                   .Password = logon.Password,
                                                   .RenewHashCache = Options.RenewHashCache,
                                                   .ShownHost = Options.Address.Shown().GetText()};
    Common::Error failure;
    std::unique_ptr<Binding::AccessPoint> machine =
        Role == MachineRole::ROLE_MMS ? Binding::ConnectToService35(parameters, handler, &failure)
                                      : Binding::ConnectToService34(parameters, handler, &failure);
    failure.ThrowIfFailed();
    return machine;
  }
};

}  // namespace

constexpr ExecutorEntry AddMachineExecutor =
    ExecutorOf<AddMachineCommand<MachineRole::ROLE_MMS>, [] {
      return ExecutorInfo{.Name = "AddMachineExecutor",
                          .Words = {"add", "machine"},
                          .Description = Msg::AddMachineDescription,
                          .Parameters = Msg::AddMachineParameters,
                          .Load = Serialization::LoadObscurerSettings};
    }>();

constexpr ExecutorEntry AddStorageNodeExecutor =
    ExecutorOf<AddMachineCommand<MachineRole::ROLE_SS>, [] {
      return ExecutorInfo{.Name = "AddHSNExecutor",
                          .Words = {"attach", "storagenode"},
                          .Description = Msg::AddStorageNodeDescription,
                          .Parameters = Msg::AddStorageNodeParameters,
                          .Load = Serialization::LoadObscurerSettings};
    }>();

}  // namespace CommandLine
