#include "commands/tapes/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "messages/tape_commands.h"
#include "types/removable_storage.h"

namespace CommandLine {
namespace {

constexpr Common::Guid DetectTapeLibraryCommandId =
    Common::MakeGuid("84063491-26DD-4f56-8377-D6DF6CE7C38B");

struct DetectTapeLibraryOptions {
  explicit DetectTapeLibraryOptions(OptionSource&) {}
};

/// Looks for every kind of device, in every library.
class DetectTapeLibraryCommand final : public CommandWith<DetectTapeLibraryOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const RemovableStorageManagement::DetectHardwarePlan plan{
        .Params = {.DetectionKind = 0, .UpdatableLibrariesFilter = {}}};
    Send(target, DetectTapeLibraryCommandId, plan, handler);
  }
};

}  // namespace

constexpr ExecutorEntry DetectTapeLibraryExecutor = ExecutorOf<DetectTapeLibraryCommand, [] {
  return ExecutorInfo{.Name = "DetectTapeLibraryExecutor",
                      .Words = {"detect", "tape_library"},
                      .Description = Msg::DetectTapeLibraryDescription,
                      .Parameters = Msg::DetectTapeLibraryParameters};
}>();

}  // namespace CommandLine
