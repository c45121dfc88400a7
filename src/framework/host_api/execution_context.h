#pragma once

#include <memory>
#include <vector>

#include "base/common/error.h"

namespace Binding {
class AccessPoint;
}
namespace Core {
class AddonSource;
}
namespace Por {
class Unit;
}

namespace CommandLine {

class CommandExecutor;
class FileOpener;
class OptionSource;
class OutputWriter;
class RemoteAccess;
class StateStore;
class ViewFactory;

/// Runs parsed command lines. It is re-entrant: each gets options, views and targets of its own.
class CommandRunner {
public:
  /// Returns the command's failure without printing it, its texts as the command's own line shows
  /// them (Common::ShowError), so that the caller shows it by no line of its own. The tree is the
  /// command's: its texts are taken, not copied, and each let go once it has served.
  [[nodiscard]] virtual Common::Error Run(Por::Unit command) = 0;
  /// The same for a command that a person typed at a prompt: Ctrl-C ends that command alone, as it
  /// ends one on the command line, and comes back as its failure, so that the prompt comes back.
  [[nodiscard]] virtual Common::Error RunAtPrompt(Por::Unit command) = 0;

protected:
  ~CommandRunner() = default;
};

/// All that the host gives one run of one command. What it hands out lives as long as the run, and
/// belongs to the command's thread.
class ExecutionContext {
public:
  virtual OptionSource& GetOptions() = 0;
  virtual ViewFactory& GetViewFactory() = 0;
  virtual OutputWriter& GetOutputWriter() = 0;
  virtual FileOpener& GetFileOpener() = 0;

  /// The target that --host and --service name. It connects when it is first used.
  virtual RemoteAccess& GetRemoteAccess() = 0;
  /// A target on a managed machine to which the caller has connected.
  virtual std::unique_ptr<RemoteAccess> CreateRemoteAccess(
      std::shared_ptr<Binding::AccessPoint> accessPoint) = 0;

  virtual const Core::AddonSource& GetAddonSource() = 0;
  /// In the order of their registration.
  virtual std::vector<CommandExecutor*> GetExecutors() = 0;
  virtual CommandRunner& GetCommandRunner() = 0;
  /// The one store of the process.
  virtual StateStore& GetStateStore() = 0;

protected:
  ~ExecutionContext() = default;
};

}  // namespace CommandLine
