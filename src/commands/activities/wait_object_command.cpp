#include "commands/activities/executors.h"
#include "framework/addons_common/executor_of.h"
#include "machine_lookups/id_retriever.h"

namespace CommandLine {
namespace {

class WaitObjectCommand final : public CommandWith<IdOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    target.GetRequestTarget().WaitForObject(Options.Id, handler).ThrowIfFailed();
  }
};

}  // namespace

constexpr ExecutorEntry WaitObjectExecutor = ExecutorOf<WaitObjectCommand, [] {
  return ExecutorInfo{.Name = "WaitObjectExecutor", .Words = {"wait", "object"}, .Hidden = true};
}>();

}  // namespace CommandLine
