#include "commands/vaults/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/bool_options.h"
#include "framework/utils/parameter_errors.h"
#include "messages/vault_commands.h"
#include "types/storage_server.h"

namespace CommandLine {
namespace {

constexpr Common::Guid CompactVaultCommandId =
    Common::MakeGuid("795B7012-DCD7-4A54-9B60-C540885F6D2B");

struct CompactVaultOptions {
  explicit CompactVaultOptions(OptionSource& source) {
    Consume(source, Name, Shrink);
    // An empty name is the service's to refuse.
    if (!Name.IsGiven())
      throw MakeMissingParameterError(Name.GetName());
  }

  TextOption Name{"name"};
  FlagOption Shrink{"shrink_dedup_db"};
};

class CompactVaultCommand final : public CommandWith<CompactVaultOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    StorageServer::Compacting::LocationCompactingRequest request;
    request.SetLocationName(Options.Name.Value().Typed());
    // Left unset unless asked for, so that the service keeps its own default.
    if (Options.Shrink.IsGiven())
      request.SetShrinkIndexDB(true);
    Send(target, CompactVaultCommandId, request, handler);
  }
};

}  // namespace

constexpr ExecutorEntry CompactVaultExecutor = ExecutorOf<CompactVaultCommand, [] {
  return ExecutorInfo{.Name = "CompactVaultExecutor",
                      .Words = {"compact", "vault"},
                      .Description = Msg::CompactVaultDescription,
                      .Parameters = Msg::CompactVaultParameters,
                      .Hidden = true};
}>();

}  // namespace CommandLine
