#include "host/runner/runner.h"

#include <csignal>
#include <tuple>
#include <utility>

#include <malloc.h>

#include "base/common/error_text.h"
#include "base/logging/logger.h"
#include "base/workers/interruption.h"
#include "base/workers/operational_context.h"
#include "framework/addons/addon.h"
#include "framework/host_api/command_executor.h"
#include "framework/host_api/options_parser_factory.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/secret_arguments.h"
#include "host/activities/interrupt.h"
#include "host/files/command_log.h"
#include "host/options/parsed_options.h"
#include "host/remote/service_access.h"
#include "host/runner/outcome_of.h"
#include "host/views/console_view_factory.h"
#include "messages/command_utils.h"

namespace Host {

using namespace CommandLine;
using Common::Error;

namespace {

/// The command's words, as the threads that work for it are told: its line may be some MiB.
std::u16string NameOperation(const Por::Unit& command) {
  std::u16string name;
  const Por::Unit* words = command.Find(CommandTree::CommandName);
  words = words ? words->Find(CommandTree::Name) : nullptr;
  if (!words || !words->IsArray())
    return name;
  for (const Por::Unit& word : words->As<Por::Array>()) {
    if (const auto* text = word.AsIf<std::u16string>())
      name.append(name.empty() ? u"" : u" ").append(*text);
  }
  return name;
}

std::u16string TakeRawCommand(Por::Unit& command) {
  Por::Unit* raw = command.FindProperty(CommandTree::RawCommand);
  std::u16string* text = raw ? raw->AsIf<std::u16string>() : nullptr;
  return text ? std::exchange(*text, {}) : std::u16string();
}

/// A line longer than this leaves its room to the system once it is let go: the heap would keep it
/// for the rest of the process, beside what the command makes next.
constexpr std::size_t LongLine = std::size_t{1} << 20;

void LetGo(std::u16string& line) {
  const bool wasLong = line.size() > LongLine;
  std::u16string().swap(line);
  if (wasLong)
    malloc_trim(0);
}

}  // namespace

/// What belongs to one run of one command.
class Runner::Context final : public ExecutionContext {
public:
  Context(Runner& runner, OptionSource& options, OutputWriter& log, const Common::ShownLine& line)
    : Owner(runner),
      Options(options),
      Log(log),
      Line(line),
      Views(runner.Screen,
            {.Format = Environment().GetOutputFormat(),
             .ShowProgress = Environment().IsProgressEnabled()},
            line),
      Target({Environment().GetServiceKind(), Environment().GetConnectionSettings()}, Environment(),
             runner.Screen, line) {}

  OptionSource& GetOptions() override { return Options; }
  ViewFactory& GetViewFactory() override { return Views; }
  OutputWriter& GetOutputWriter() override { return Log; }
  FileOpener& GetFileOpener() override { return Owner.Files; }

  RemoteAccess& GetRemoteAccess() override { return Target; }
  std::unique_ptr<RemoteAccess> CreateRemoteAccess(
      std::shared_ptr<Binding::AccessPoint> accessPoint) override {
    return std::make_unique<ServiceAccess>(ServiceConnection(std::move(accessPoint)), Environment(),
                                           Owner.Screen, Line);
  }

  const Core::AddonSource& GetAddonSource() override { return Owner.Addons; }
  std::vector<CommandExecutor*> GetExecutors() override { return Owner.Commands; }
  CommandRunner& GetCommandRunner() override { return Owner; }
  StateStore& GetStateStore() override { return Owner.State; }

private:
  const EnvironmentOptions& Environment() const { return Options.GetEnvironmentOptions(); }

  Runner& Owner;
  OptionSource& Options;
  OutputWriter& Log;
  const Common::ShownLine& Line;
  ConsoleViewFactory Views;
  ServiceAccess Target;
};

Runner::Runner(const Core::AddonSource& addons, Console& console)
  : Addons(addons), Screen(console), Commands(Addons.GetAll<CommandExecutor>()) {}

Error Runner::Run(Por::Unit command) {
  // What its line keeps back is this run's own, taken out of the tree before anything reads it:
  // its views, its log, the trace of its messages and its outcome show their texts by it, and
  // neither a run nested in it nor the one around it shows them by theirs.
  const auto line = std::make_shared<const Common::ShownLine>(TakeShownLine(command));
  // The log alone cannot be handed the line, for it traces what any layer below, and any thread
  // of the run, meets: the run has it trace by its line while it runs, and gives it back the line
  // of the run around it, if any, once it ends.
  const Logging::TracedAs traced(line);
  const InterruptGuard interrupts;
  try {
    // One that came once the batch's previous command had succeeded ends the batch here.
    InterruptGuard::EndIfInterrupted();
    const Error outcome = OutcomeOf([&] { return RunLogged(command, interrupts, *line); });
    interrupts.EndIfInterrupted(outcome);
    // Whoever shows it later, the batch around it or the program at its end, has not this line.
    return Common::ShowError(outcome, *line);
  } catch (Interrupted& interrupted) {
    interrupted.Report = Common::ShowError(interrupted.Report, *line);
    throw;
  }
}

/// As a terminal forgets what was typed before Ctrl-C, so does the console that read it ahead. The
/// lines of a pipe are a script's, which goes on.
void Runner::ForgetTypeAhead() {
  if (Screen.GetInput().IsTerminal())
    Screen.GetInput().DiscardTypeAhead();
}

Error Runner::RunAtPrompt(Por::Unit command) {
  Error outcome;
  try {
    outcome = Run(std::move(command));
  } catch (const Interrupted& interrupted) {
    // The system and a terminal that has gone end the process by the others.
    if (interrupted.Signal != SIGINT)
      throw;
    ForgetTypeAhead();
    return interrupted.Report;
  }
  // One that the command's success has left has nothing of it to end: after Ctrl-C the prompt
  // comes back, and the others end the process before its next command.
  if (Workers::Interruption::GetSignal() == SIGINT) {
    InterruptGuard::TakeAndGoOn();
    ForgetTypeAhead();
  }
  InterruptGuard::EndIfInterrupted();
  return outcome;
}

Error Runner::RunLogged(Por::Unit& command, const InterruptGuard& interrupts,
                        const Common::ShownLine& line) {
  const Workers::OperationalContext operation(NameOperation(command));
  // The line, which may be some MiB, is the log's, and is let go once the log has it.
  std::u16string text = TakeRawCommand(command);

  ParsedOptions options(command);
  const auto environment = ReadEnvironmentOptions(command, options);
  options.SetEnvironmentOptions(*environment);

  const auto log = OpenCommandLog(environment->GetLogSettings(), Files, text, line);
  LetGo(text);
  try {
    const Error outcome =
        OutcomeOf([&] { return Execute(FindExecutor(command), options, *log, line); });
    interrupts.EndIfInterrupted(outcome);
    const Error logOutcome = log->Finish(outcome);
    return outcome ? outcome : logOutcome;
  } catch (const Interrupted& interrupted) {
    std::ignore = log->Finish(interrupted.Report);
    throw;
  }
}

Error Runner::Execute(CommandExecutor& executor, OptionSource& options, OutputWriter& log,
                      const Common::ShownLine& line) {
  // No work is begun whose results could not be told.
  Screen.CheckOutput().ThrowIfFailed();
  const Console::ResultsAside aside(Screen, options.GetEnvironmentOptions().IsAsync());
  Context context(*this, options, log, line);
  const Error outcome = executor.Run(context);
  Screen.Flush();
  return outcome ? outcome : Screen.CheckOutput();
}

std::unique_ptr<EnvironmentOptions> Runner::ReadEnvironmentOptions(const Por::Unit& command,
                                                                   OptionSource& options) const {
  Error refusal(CommandLine::Code::CommandNotFound, Msg::CommandNotFound);
  for (OptionsParserFactory* factory : Addons.GetAll<OptionsParserFactory>()) {
    try {
      return factory->CreateEnvironmentOptionsParser(command, options, /*creationFlag=*/true);
    } catch (const Error& error) {
      if (error.GetCode() != CommandLine::Code::OtherCommandSet)
        throw;
      refusal.SetNested(error);
    }
  }
  throw refusal;
}

CommandExecutor& Runner::FindExecutor(const Por::Unit& command) const {
  const Por::Unit& wanted = GetCommandName(command);
  for (CommandExecutor* executor : Commands) {
    if (NamesCommand(wanted, executor->GetWords()))
      return *executor;
  }
  throw Error(CommandLine::Code::CommandNotFound, Msg::CommandNotFound);
}

}  // namespace Host
