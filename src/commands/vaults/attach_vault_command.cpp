#include "commands/vaults/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/addons_common/machine_lookup.h"
#include "framework/options/location_option.h"
#include "messages/vault_commands.h"

namespace CommandLine {
namespace {

constexpr Common::Guid AttachVaultCommandId =
    Common::MakeGuid("F531D7DE-FB21-4240-9A9D-C0EA6866BF25");

struct AttachVaultOptions {
  explicit AttachVaultOptions(OptionSource& source) : Path("path", source) {
    Consume(source, StorageNode, Path, DatabasePath, DedupDatabasePath, CatalogDatabasePath,
            Password);
    RequireNonEmpty(Path);
  }

  TextOption StorageNode{"hsn"};
  CommonLocationOption Path;
  TextOption DatabasePath{"db_path"};
  TextOption DedupDatabasePath{"dedup_db_path"};
  TextOption CatalogDatabasePath{"catalog_db_path"};
  PasswordOption Password{"password"};
};

class AttachVaultCommand final : public CommandWith<AttachVaultOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    LocationManagement::AttachLocationRequest request;
    // With --async the activity's id is the one result; the search is told beside it.
    ViewFactory& views = GetViewFactory();
    request.SetMachineID(FindMachine(
        target, Options.StorageNode.Typed(), MachineManagement::MachineRole::ROLE_SS,
        *(IsAsync() ? views.CreateNoticeView() : views.CreateTextView()), views.GetShownLine()));
    request.SetStorageUri(Options.Path.GetUri());
    request.SetDatabaseUri(Options.DatabasePath.ValueOr({}).Typed());
    request.SetStorageCredentials(Options.Path.GetLogon());
    request.SetEncryptionPassword(Options.Password.ValueOr({}));
    request.SetOptions({.UseOldLocationID = true,
                        .ForceAttach = true,
                        .IndexDatabaseUri = Options.DedupDatabasePath.ValueOr({}).Typed(),
                        .CatalogDatabaseUri = Options.CatalogDatabasePath.ValueOr({}).Typed()});
    Send(target, AttachVaultCommandId, request, handler);
  }
};

}  // namespace

constexpr ExecutorEntry AttachVaultExecutor = ExecutorOf<AttachVaultCommand, [] {
  return ExecutorInfo{.Name = "AttachVaultExecutor",
                      .Words = {"attach", "vault"},
                      .Description = Msg::AttachVaultDescription,
                      .Parameters = Msg::AttachVaultParameters};
}>();

}  // namespace CommandLine
