#include "commands/tapes/executors.h"
#include "commands/tapes/tape_items.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/bool_options.h"
#include "framework/options/credentials_option.h"
#include "framework/utils/parameter_errors.h"
#include "messages/tape_commands.h"
#include "types/removable_storage.h"

namespace CommandLine {
namespace {

constexpr Common::Guid RescanTapeCommandId =
    Common::MakeGuid("4C261B40-C750-4364-87A8-98B5E7C4FDCE");

struct RescanTapeOptions {
  explicit RescanTapeOptions(OptionSource& source) {
    // The help shows the cache option as "--recreate_fs_meta_cache", which scripts in use do
    // not send: only this name is taken.
    BoolOption recreateCache{"recreate_meta_cache"};
    Consume(source, Password, Tapes, Location, recreateCache);
    if (!Tapes.IsGiven())
      throw MakeMissingParameterError(Tapes.GetName());
    if (!Location.IsGiven())
      throw MakeMissingParameterError(Location.GetName());
    RecreateCache = recreateCache.IsEnabled();
  }

  /// Revealed here, when it is written obscured, since the service expects it as it is.
  PasswordOption Password{"password"};
  TextListOption Tapes{"tapes"};
  TextOption Location{"loc"};
  bool RecreateCache = false;
};

class RescanTapeCommand final : public CommandWith<RescanTapeOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const RemovableStorageManagement::RescanMediaPlan plan{
        .LocationUri = Options.Location.Value().Typed(),
        .MediaIDs = ResolveTapeItems(target, TapeItem::Tape, Options.Tapes.GetName(),
                                     Options.Tapes.TypedValues().value()),
        .ArchivePassword = Options.Password.ValueOr({}),
        .Options = {.RestoreFSMetaCache = Options.RecreateCache}};
    Send(target, RescanTapeCommandId, plan, handler);
  }
};

}  // namespace

constexpr ExecutorEntry RescanTapeExecutor = ExecutorOf<RescanTapeCommand, [] {
  return ExecutorInfo{.Name = "RescanTapeExecutor",
                      .Words = {"rescan", "tape"},
                      .Description = Msg::RescanTapeDescription,
                      .Parameters = Msg::RescanTapeParameters,
                      .Unlisted = "recreate_meta_cache",
                      .Further = "tapes"};
}>();

}  // namespace CommandLine
