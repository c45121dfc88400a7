#include "base/common/address_password.h"
#include "base/common/format.h"
#include "base/common/one_answer.h"
#include "command_shared/sal/archive_info.h"
#include "command_shared/sal/archive_resolution.h"
#include "command_shared/sal/backup_uri.h"
#include "commands/restore/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/bool_options.h"
#include "framework/options/location_option.h"
#include "framework/options/vm_options.h"
#include "framework/utils/credential_values.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/item_ids.h"
#include "framework/utils/parameter_errors.h"
#include "framework/utils/string_utils.h"
#include "interfaces/archive.h"
#include "messages/restore_commands.h"
#include "messages/sal.h"
#include "migration/inventory.h"
#include "migration/vm_utilities.h"
#include "types/group_restore.h"

namespace CommandLine::RestoreCommand {
namespace {

using Common::Error;
using MigrationManagement::RestoreEntireVmParameters;

constexpr Common::Guid RestoreEntireVmsCommandId =
    Common::MakeGuid("08FF37D8-FB90-49A3-828B-B9A8CDA417B3");

/// Where the machines go: each back where it was, to the place given, or there within the
/// hierarchy of the original.
enum DestinationKind : std::uint32_t { Original, Custom, CustomInHierarchy };

constexpr std::uint16_t EsxMachine = 1;
constexpr std::uint16_t HyperVMachine = 5;
constexpr std::uint32_t ThinDisks = 1;

/// The options of "recover vms". Nothing is checked before the parameters are made.
struct EntireVmsRestoreOptions {
  explicit EntireVmsRestoreOptions(OptionSource& source) : Location("loc", source) {
    Consume(source, Location, Backups, OriginalHierarchy, VmType, Server, ResourcePool, Storage,
            NameTemplate, IgnoreErrors);
  }

  CommonLocationOption Location;
  TextListOption Backups{"backups"};
  BoolOption OriginalHierarchy{"original_hierarchy"};
  TextOption VmType{"vmtype"};
  VMServerOptionWithCredentials Server;
  TextOption ResourcePool{"vmresource_pool"};
  CommonLocationOption Storage{"vmstorage"};
  TextOption NameTemplate{"vmname_template"};
  BoolOption IgnoreErrors{"ignore_errors"};
};

/// The URIs, for a message, without the passwords that they may hold.
std::u16string ListUris(std::vector<std::u16string> uris) {
  for (std::u16string& uri : uris)
    uri = Common::MaskAddressPassword(uri);
  return Utils::Join(uris);
}

/// Every backup of every archive at the location: archives in the service's order, each one's
/// backups oldest first. The call that describes the archives holds each description to an
/// archive listed, once.
std::vector<std::u16string> ListBackups(RemoteAccess& target, const std::u16string& location,
                                        const AccessManagement::Logon& credentials) {
  std::vector<std::u16string> archiveUris;
  Call(target, ArchiveManagement::ArchiveManager::MakeGetArchivesUriRequest(
                   location, credentials, ArchiveManagement::ArchiveFilter(), archiveUris));
  std::vector<ArchiveManagement::ArchiveInfo> archives;
  Call(target, ArchiveManagement::ArchiveManager::MakeGetArchivesInfoRequest(
                   archiveUris, credentials, archives));
  std::vector<std::u16string> backups;
  for (const ArchiveManagement::ArchiveInfo& archive : archives) {
    const std::vector<std::u16string> found =
        GetArchiveSliceUris(target, archive.ArchiveUri, u"", credentials);
    backups.insert(backups.end(), found.begin(), found.end());
  }
  return backups;
}

/// The one backup of the id asked for (IsSameItemId): an id that backups of two archives have
/// names neither. The id is quoted as `shown`.
std::u16string FindBackup(const std::u16string& id, const Common::ShownValue& shown,
                          const std::vector<std::u16string>& backups) {
  std::vector<std::u16string> matches;
  for (const std::u16string& uri : backups) {
    if (IsSameItemId(GetBackupLocatorComponent(uri), id))
      matches.push_back(uri);
  }
  const Common::AnswerErrors errors{
      .Missing =
          [](const std::u16string&) { return Error(Code::BackupNotFound, Msg::BackupIdNotFound); },
      .Ambiguous =
          [&shown](const std::u16string&, const std::vector<std::u16string>& all) {
            return Error(Code::InvalidArgument,
                         Common::Format(Msg::LocationBackupIdAmbiguous, shown, ListUris(all)));
          }};
  return Common::TheOne(std::move(matches), id, errors);
}

DestinationKind GetDestinationKind(const EntireVmsRestoreOptions& options, RemoteAccess& target) {
  bool needsType = true;
  DestinationKind kind = Custom;
  if (options.OriginalHierarchy.IsGiven()) {
    kind = options.OriginalHierarchy.Value() ? CustomInHierarchy : Custom;
  } else if (!options.VmType.IsGiven() && !options.Server.IsSpecified() &&
             !options.ResourcePool.IsGiven() && !options.Storage.GetLocation(&target) &&
             !options.NameTemplate.IsGiven()) {
    kind = Original;
    needsType = false;
  }
  if (needsType && !options.VmType.IsGiven())
    throw MakeMissingParameterError("vmtype", Code::MissingArgument);
  return kind;
}

MigrationManagement::GroupRestore::Parameters FillParameters(const EntireVmsRestoreOptions& options,
                                                             RemoteAccess& target) {
  if (!options.Location.GetLocation())
    throw MakeMissingParameterError("loc", Code::MissingArgument);
  const std::u16string location = FindVaultUri(target, options.Location);
  const AccessManagement::Logon credentials = options.Location.GetLogon();
  const std::vector<std::u16string> backups = ListBackups(target, location, credentials);

  const DestinationKind kind = GetDestinationKind(options, target);
  // Only this word makes another type: any other is taken as ESX.
  const std::uint16_t type = options.VmType.ValueOr({}) == u"hyperv" ? HyperVMachine : EsxMachine;

  std::optional<std::u16string> pool;
  std::u16string server;
  if (options.ResourcePool.IsGiven() || options.Server.IsSpecified()) {
    const auto browser = CreateInstanceBrowser(target);
    if (options.ResourcePool.IsGiven())
      pool =
          GetResourcePoolVirtualInfrastructuralID(target, *browser, options.ResourcePool.Typed());
    if (options.Server.IsSpecified())
      server = MigrationManagement::GetInstanceParameter(
          ResolveVMServer(*browser, options.Server, std::nullopt), u"VSHost");
  }
  std::optional<Common::Credentials> storageCredentials;
  if (const auto given = options.Storage.GetCredentials())
    storageCredentials = CopyNamedValue(*given);

  MigrationManagement::GroupRestore::Parameters parameters;
  parameters.SetShouldFailOnFirstError(options.IgnoreErrors.IsGiven() &&
                                       !options.IgnoreErrors.Value());
  if (!options.Backups.IsGiven() || options.Backups.Value().empty())
    throw Error(Code::NoBackups, Msg::NoBackupsInArchive);
  std::vector<RestoreEntireVmParameters> machines;
  for (std::size_t index = 0; index < options.Backups.Value().size(); ++index) {
    const std::u16string& id = options.Backups.Value()[index].Typed();
    RestoreEntireVmParameters machine{
        .SourceArchive = {.SliceUri = FindBackup(id, options.Backups.ShownAt(index), backups),
                          .LoginCredentials = credentials},
        .Type = type,
        .Destination = {.Type = kind,
                        .ServerID = server,
                        .PoolID = pool,
                        .Storage = options.Storage.GetLocation().value_or(u"")},
        .NameTemplate = options.NameTemplate.ValueOr({}).Typed(),
        .DiskAllocationType = ThinDisks,
        .StorageCredentials = storageCredentials};
    machines.push_back(std::move(machine));
  }
  parameters.SetVMParams(machines);
  return parameters;
}

/// Recovers whole virtual machines from their backups, each to where it was or all to one place,
/// as one message that the target carries out.
class EntireVmsRestoreCommand final : public CommandWith<EntireVmsRestoreOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    Send(target, RestoreEntireVmsCommandId, FillParameters(Options, target), handler);
  }
};

}  // namespace
}  // namespace CommandLine::RestoreCommand

constexpr CommandLine::ExecutorEntry CommandLine::EntireVmsRestoreExecutor =
    ExecutorOf<RestoreCommand::EntireVmsRestoreCommand, [] {
      return ExecutorInfo{.Name = "RestoreEntireVmsExecutor",
                          .Words = {"recover", "vms"},
                          .Description = Msg::EntireVmsRestoreDescription,
                          .Parameters = Msg::EntireVmsRestoreParameters,
                          .Further = "backups"};
    }>();
