#include "commands/vaults/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/utils/parameter_errors.h"
#include "messages/vault_commands.h"
#include "types/storage_server.h"

// Repacking, and stopping it, of one vault of a storage node or of all of them.

namespace CommandLine {
namespace {

/// Without --name the request names no vault, which means the whole node; an empty one is refused.
struct RepackOptions {
  explicit RepackOptions(OptionSource& source) {
    Consume(source, Name);
    if (Name.IsGiven() && Name.Value().empty())
      throw MakeMissingParameterError(Name.GetName());
  }

  TextOption Name{"name"};
};

template <typename Request, const Common::Guid& CommandId>
class RepackCommandOf final : public CommandWith<RepackOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    Request request;
    request.SetLocationName(Options.Name.ValueOr({}).Typed());
    Send(target, CommandId, request, handler);
  }
};

constexpr Common::Guid RepackCommandId = Common::MakeGuid("C07E1330-540C-4AAA-A176-B792F9402E8A");
constexpr Common::Guid StopRepackCommandId =
    Common::MakeGuid("931AD848-FFC2-4E28-B5F5-D7D30E282968");

using RepackCommand =
    RepackCommandOf<StorageServer::Repack::ContinueRepackRequest, RepackCommandId>;
using StopRepackCommand =
    RepackCommandOf<StorageServer::Repack::StopRepackRequest, StopRepackCommandId>;

}  // namespace

constexpr ExecutorEntry RepackExecutor = ExecutorOf<RepackCommand, [] {
  return ExecutorInfo{.Name = "RepackExecutor",
                      .Words = {"repack"},
                      .Description = Msg::RepackDescription,
                      .Parameters = Msg::RepackParameters};
}>();

constexpr ExecutorEntry StopRepackExecutor = ExecutorOf<StopRepackCommand, [] {
  return ExecutorInfo{.Name = "StopRepackExecutor",
                      .Words = {"stop_repack"},
                      .Description = Msg::StopRepackDescription,
                      .Parameters = Msg::StopRepackParameters};
}>();

}  // namespace CommandLine
