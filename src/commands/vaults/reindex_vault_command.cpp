#include "base/common/format.h"
#include "commands/vaults/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/environment_options.h"
#include "framework/utils/error_codes.h"
#include "messages/options.h"
#include "messages/vault_commands.h"
#include "types/storage_server.h"

namespace CommandLine {
namespace {

constexpr Common::Guid ReindexVaultCommandId =
    Common::MakeGuid("E0E05EC2-F7F2-4F3A-9B1B-2182200A5B94");

struct ReindexVaultOptions {
  explicit ReindexVaultOptions(OptionSource& source) {
    // Only a storage node reindexes; that is known from --service alone, before any option.
    if (source.GetEnvironmentOptions().GetServiceKind() != ServiceKind::StorageNode)
      throw Common::Error(Code::StorageNodeRequired, Msg::StorageNodeRequired);
    Consume(source, Name);
    if (Name.ValueOr({}).empty())
      throw Common::Error(Code::InvalidArgument, Format(Msg::ParameterNotProvided, Name.GetName()));
  }

  TextOption Name{"name"};
};

class ReindexVaultCommand final : public CommandWith<ReindexVaultOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    StorageServer::LocationManager::ReindexLocationRequest request;
    request.SetLocationUri(Options.Name.Value().Typed());
    Send(target, ReindexVaultCommandId, request, handler);
  }
};

}  // namespace

constexpr ExecutorEntry ReindexVaultExecutor = ExecutorOf<ReindexVaultCommand, [] {
  return ExecutorInfo{.Name = "ReindexVaultExecutor",
                      .Words = {"reindex", "vault"},
                      .Description = Msg::ReindexVaultDescription,
                      .Parameters = Msg::ReindexVaultParameters};
}>();

}  // namespace CommandLine
