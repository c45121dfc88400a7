#include "enterprise/command_line/klt5/commands/activities/executors.h"
#include "enterprise/command_support/addons_common/executor_of.h"
#include "enterprise/command_support/machine_helpers/id_retriever.h"

namespace CommandLine {
namespace {

class WaitObjectCommand final : public CommandWith<IdOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const override {
    target.GetRequestTarget().WaitForObject(Options.Id, handler).ThrowIfFailed();
  }
};

}  // namespace

constexpr ExecutorEntry WaitObjectExecutor = ExecutorOf<WaitObjectCommand>(
    {.Name = "WaitObjectExecutor", .Words = {"wait", "object"}, .Hidden = true});

}  // namespace CommandLine
