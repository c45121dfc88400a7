#include "base/common/format.h"
#include "command_shared/sal/backup_uri.h"
#include "commands/vaults/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/bool_options.h"
#include "framework/options/location_option.h"
#include "machine_lookups/location_lookup.h"
#include "messages/vault_commands.h"

namespace CommandLine {
namespace {

constexpr Common::Guid DeleteVaultCommandId =
    Common::MakeGuid("3DCDEEEC-5850-4EAB-8305-D00B1BD7C01F");

struct DeleteVaultOptions {
  explicit DeleteVaultOptions(OptionSource& source) : Location("loc", source) {
    Consume(source, Location, Keep);
    RequireNonEmpty(Location);
  }

  CommonLocationOption Location;
  SwitchOption Keep{"keep"};
};

/// Of "storage#arl:/...", the part after the '#' alone names the vault.
std::u16string PreferArchiveLocator(const std::u16string& uri) {
  const auto parts = SplitArchiveBackupUri(uri);
  return parts ? std::u16string(parts->Backup) : uri;
}

/// The URI under which the service keeps the vault that the user named.
std::u16string ResolveVaultUri(RemoteAccess& target, const CommonLocationOption& location) {
  const std::u16string uri =
      NameOrFallback(FindLocation(target, location.GetUri(), location.GetLogon()));
  if (uri.empty()) {
    throw Common::Error(Code::InvalidArgument, Format(Msg::VaultNotFound, location.ShownValue()));
  }
  return PreferArchiveLocator(uri);
}

class DeleteVaultCommand final : public CommandWith<DeleteVaultOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    LocationManagement::DeleteLocationRequest request;
    request.SetLocationUri(ResolveVaultUri(target, Options.Location));
    request.SetDeleteArchives(!Options.Keep.IsEnabled());
    request.SetCredentials(Options.Location.GetLogon());
    Send(target, DeleteVaultCommandId, request, handler);
  }
};

}  // namespace

constexpr ExecutorEntry DeleteVaultExecutor = ExecutorOf<DeleteVaultCommand, [] {
  return ExecutorInfo{.Name = "DeleteVaultExecutor",
                      .Words = {"delete", "vault"},
                      .Description = Msg::DeleteVaultDescription,
                      .Parameters = Msg::DeleteVaultParameters,
                      .Unlisted = "keep"};
}>();

}  // namespace CommandLine
