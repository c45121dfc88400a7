#include <span>

#include "command_shared/listing/table.h"
#include "command_shared/sal/archive_resolution.h"
#include "command_shared/sal/request_origin.h"
#include "command_shared/sal/vault.h"
#include "commands/vaults/executors.h"
#include "commands/vaults/validation_results.h"
#include "data/strings/obscurer_settings.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/archive_option.h"
#include "framework/options/bool_options.h"
#include "framework/options/priority_option.h"
#include "framework/options/speed_option.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/parameter_errors.h"
#include "interfaces/profile_vault.h"
#include "machine_lookups/location_lookup.h"
#include "messages/columns.h"
#include "messages/vault_commands.h"
#include "types/archive_operations.h"
#include "types/validation_preparation.h"

// Validation of an archive, of one of its backups, or of a whole vault.

namespace CommandLine {
namespace {

constexpr Common::Guid ValidateArchivesCommandId =
    Common::MakeGuid("E0D08CFE-0C57-11E0-9424-0D4CE0D72085");
constexpr Common::Guid ValidateBackupCommandId =
    Common::MakeGuid("489B4D82-0676-4f49-BC9F-C6F504A10721");

constexpr Column ArchiveColumns[] = {{Msg::ColumnGuid, 36}, {Msg::ColumnStatus, 20}};
constexpr Column VaultColumns[] = {
    {Msg::ColumnName, 20}, {Msg::ColumnGuid, 36}, {Msg::ColumnStatus, 20}};

/// A profile account of this kind holds the password of an archive.
constexpr std::uint32_t ArchivePasswordResource = 6;
/// Tells the profile vault which call of ours registered an account.
constexpr std::uint64_t ValidationQueryTag = 0x56414C4944415445;

/// How fast and how urgently a validation runs.
struct ValidationPace {
  PriorityOption Priority{"process_priority"};
  SpeedOption Speed{MakeNameList("network_speed", "read_speed")};
};

template <typename Value>
const Value& Required(const std::optional<Value>& value) {
  if (!value)
    ThrowNullOptional();
  return *value;
}

struct ValidateArchiveOptions {
  explicit ValidateArchiveOptions(OptionSource& source) : Archive(source) {
    Consume(source, Archive, Pace.Priority, Pace.Speed, AutoRepair);
    ValidateArchiveOption(Archive);
  }

  CommonArchiveOption Archive;
  ValidationPace Pace;
  BoolOption AutoRepair{"autorepair"};
};

struct ValidateVaultOptions {
  explicit ValidateVaultOptions(OptionSource& source) : Location("loc", source) {
    Consume(source, Location, Pace.Priority, Pace.Speed, AutoRepair);
    if (!Location.GetLocation())
      throw MakeMissingParameterError(Location.GetName(), Code::MissingLocation);
  }

  CommonLocationOption Location;
  ValidationPace Pace;
  BoolOption AutoRepair{"autorepair"};
};

struct ValidateBackupOptions {
  explicit ValidateBackupOptions(OptionSource& source) : Archive(source) {
    Consume(source, Archive, Backup, Pace.Priority, Pace.Speed);
    ValidateArchiveOption(Archive);
  }

  CommonArchiveOption Archive;
  TextOption Backup{"backup"};
  ValidationPace Pace;
};

/// The validation of archives: what is common to a vault and an archive, the vault named by `vault`
/// as FindVaultUri names it.
DMS::PrepareValidationArgument MakeArgument(const std::u16string& vault,
                                            const LocationOption& location,
                                            const ValidationPace& pace, const BoolOption& repair) {
  DMS::PrepareValidationArgument argument;
  argument.SetLocationUri(vault);
  if (location.GetCredentials())
    argument.SetLocationCredentials(location.GetLogon());
  argument.SetValidateLastSliceOnly(false);
  if (const auto& speed = pace.Speed.Optional())
    argument.SetSpeedLimit(*speed);
  argument.SetForceAutoRepair(repair.IsEnabled());
  return argument;
}

/// Sends the validation and prints a row for each backup that it checked, as the command's views
/// show a text; nothing without a table, as with --async.
void ValidateAndPrint(RemoteAccess& target, const DMS::PrepareValidationArgument& argument,
                      const ValidationPace& pace, JobExecutionHandler& handler, TablePrinter* table,
                      bool withArchive, const ViewFactory& views) {
  Tol::CommandMessage message = MakeCommandMessage(ValidateArchivesCommandId, argument);
  SetPriority(message, pace.Priority.Optional());
  ValidationResponseHandler results(handler);
  Send(target, message, results);
  if (table)
    PrintValidationResults(*table, results.GetResponse(), withArchive, views.GetShownLine());
}

/// The table of the rows, or none with --async: the rows come only once the validation has ended.
std::unique_ptr<TablePrinter> OpenRowsTable(ViewFactory& views, std::span<const Column> columns,
                                            bool async) {
  return async ? nullptr : OpenTable(views, u"backup", columns);
}

/// Lends the archive's password to the validation, through a temporary account of this session.
void RegisterArchivePassword(RemoteAccess& target, const std::u16string& vaultUri,
                             const ArchiveOption& archive, const std::u16string& password) {
  const Sal::Vault vault(target, vaultUri, archive.GetLocationOption().GetLogon());
  const std::u16string address = vault.GetArchive(archive, password).GetKey().GetLocalID();

  using namespace AccessManagement;
  const RequestOrigin origin = Sal::MakeRequestOrigin(ValidationQueryTag);
  const TempProfileSpec spec{.SessionID = target.GetBrowsingSessionId(), .TargetMachineID = {}};
  const ProfileAccount account{.Address = address,
                               .ResourceType = ArchivePasswordResource,
                               .Credentials = {.UserName = {}, .Password = password}};
  TempRegistration registration;
  Call(target, ProfileVault::MakeAddTempAccountRequest(origin, spec, account, registration));
}

class ValidateArchiveCommand final : public SingleRequestExecutor {
public:
  /// The table is opened first, so that it is there, empty, even when an option is refused.
  explicit ValidateArchiveCommand(ExecutionContext& context)
    : SingleRequestExecutor(context),
      Table(OpenRowsTable(GetViewFactory(), ArchiveColumns, IsAsync())),
      Options(context.GetOptions()) {}

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const LocationOption& location = Options.Archive.GetLocationOption();
    const std::u16string vault =
        FindVaultUri(target, Required(location.GetLocation(&target)), location.GetLogon());
    const std::optional<std::u16string> password = Options.Archive.GetPassword();
    if (password)
      RegisterArchivePassword(target, vault, Options.Archive, *password);

    DMS::PrepareValidationArgument argument =
        MakeArgument(vault, location, Options.Pace, Options.AutoRepair);
    argument.SetArchiveName(Required(Options.Archive.GetArchiveName()));
    if (password)
      argument.SetArchivePassword(*password);
    ValidateAndPrint(target, argument, Options.Pace, handler, Table.get(), false, GetViewFactory());
  }

private:
  const std::unique_ptr<TablePrinter> Table;
  const ValidateArchiveOptions Options;
};

class ValidateVaultCommand final : public SingleRequestExecutor {
public:
  explicit ValidateVaultCommand(ExecutionContext& context)
    : SingleRequestExecutor(context),
      Table(OpenRowsTable(GetViewFactory(), VaultColumns, IsAsync())),
      Options(context.GetOptions()) {}

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const std::u16string vault = FindVaultUri(
        target, Required(Options.Location.GetLocation(&target)), Options.Location.GetLogon());
    const DMS::PrepareValidationArgument argument =
        MakeArgument(vault, Options.Location, Options.Pace, Options.AutoRepair);
    ValidateAndPrint(target, argument, Options.Pace, handler, Table.get(), true, GetViewFactory());
  }

private:
  const std::unique_ptr<TablePrinter> Table;
  const ValidateVaultOptions Options;
};

class ValidateBackupCommand final
  : public CommandWith<ValidateBackupOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const CommonArchiveOption& archive = Options.Archive;
    DMS::ValidationPlan plan{.ValidationTargets = {ResolveBackupUriForOption(
                                 target, archive, Options.Backup, Reindexing::First)},
                             .ArchivePassword = archive.GetPassword().value_or(u""),
                             .LocationCredentials = archive.GetLocationOption().GetLogon(),
                             .Parameters = {.AutoRepair = false},
                             .ArchiveName = archive.GetArchiveName().value_or(u"")};
    Options.Pace.Speed.CopyTo(plan.Parameters.SpeedLimit);

    Tol::CommandMessage message = MakeCommandMessage(ValidateBackupCommandId, plan);
    SetPriority(message, Options.Pace.Priority.Optional());
    Send(target, message, handler);
  }
};

}  // namespace

constexpr ExecutorEntry ValidateArchiveExecutor = ExecutorOf<ValidateArchiveCommand, [] {
  return ExecutorInfo{.Name = "ValidateArchiveExecutor",
                      .Words = {"validate", "archive"},
                      .Description = Msg::ValidateArchiveDescription,
                      .Parameters = Msg::ValidateArchiveParameters};
}>();

constexpr ExecutorEntry ValidateBackupExecutor = ExecutorOf<ValidateBackupCommand, [] {
  return ExecutorInfo{.Name = "ValidateBackupExecutor",
                      .Words = {"validate", "backup"},
                      .Description = Msg::ValidateBackupDescription,
                      .Parameters = Msg::ValidateBackupParameters,
                      .Load = Serialization::LoadObscurerSettings};
}>();

constexpr ExecutorEntry ValidateVaultExecutor = ExecutorOf<ValidateVaultCommand, [] {
  return ExecutorInfo{.Name = "ValidateVaultExecutor",
                      .Words = {"validate", "vault"},
                      .Description = Msg::ValidateVaultDescription,
                      .Parameters = Msg::ValidateVaultParameters};
}>();

}  // namespace CommandLine
