#pragma once

#include <vector>

#include "base/common/shown_text.h"
#include "data/por/unit.h"
#include "framework/host_api/execution_context.h"
#include "host/activities/interrupt.h"
#include "host/console/console.h"
#include "host/files/local_file_opener.h"
#include "host/runner/memory_state_store.h"

namespace CommandLine {
class EnvironmentOptions;
}

namespace Host {

/// Runs commands with the add-ons that it finds at its construction. It holds what all the commands
/// of a process share.
class Runner final : public CommandLine::CommandRunner {
public:
  Runner(const Core::AddonSource& addons, Console& console);

  /// Success means that the command succeeded, and that its output and its log have been written.
  /// A failure comes back as the command's line shows it, for it is shown where that line is not.
  /// It throws nothing but Interrupted, which an interrupt signal during the command brings about
  /// wherever the command was: it ends the command, and then no more is asked of a service. One
  /// that comes once the command's work is done whole leaves the command's success, and ends the
  /// batch of which the command is a line as the next command begins.
  Common::Error Run(Por::Unit command) override;
  /// Returns the report of a Ctrl-C, and throws Interrupted for SIGTERM and SIGHUP, which end the
  /// process still, also when they came after the command's success.
  Common::Error RunAtPrompt(Por::Unit command) override;

private:
  class Context;

  void ForgetTypeAhead();
  Common::Error RunLogged(Por::Unit& command, const InterruptGuard& interrupts,
                          const Common::ShownLine& line);
  Common::Error Execute(CommandLine::CommandExecutor& executor, CommandLine::OptionSource& options,
                        CommandLine::OutputWriter& log, const Common::ShownLine& line);
  std::unique_ptr<CommandLine::EnvironmentOptions> ReadEnvironmentOptions(
      const Por::Unit& command, CommandLine::OptionSource& options) const;
  CommandLine::CommandExecutor& FindExecutor(const Por::Unit& command) const;

  const Core::AddonSource& Addons;
  Console& Screen;
  std::vector<CommandLine::CommandExecutor*> Commands;
  LocalFileOpener Files;
  MemoryStateStore State;
};

}  // namespace Host
