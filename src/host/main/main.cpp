// halvcmd: loads the commands, runs the one that its arguments name, and tells how that went.

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "base/common/characters.h"
#include "base/common/module_path.h"
#include "base/logging/bind.h"
#include "base/logging/logger.h"
#include "base/text_format/number_format.h"
#include "files/file/native_name.h"
#include "framework/utils/parse_command.h"
#include "framework/utils/secret_arguments.h"
#include "host/activities/interrupt.h"
#include "host/main/argument_memory.h"
#include "host/runner/addon_collection.h"
#include "host/runner/outcome_of.h"
#include "host/runner/runner.h"
#include "messages/core.h"
#include "remoting/async_service/threaded_service.h"
#include "remoting/connection/endpoint.h"
#include "requests/wire/tls_stream.h"

namespace Host {
namespace {

/// In the folder of the program's libraries.
constexpr std::string_view CommandSetLibrary = "libklt5cli.so";

/// A standard stream that was closed gets a descriptor that refuses to be written. Otherwise the
/// next socket or file would take its number, and receive our output.
void OccupyClosedStreams() {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(stream, F_GETFD) < 0)
      open("/dev/null", O_RDONLY);
  }
}

/// The same report as Console::PrintError gives, for when even that has run out of memory: this
/// one needs none.
void ReportOutOfMemory() noexcept {
  std::array<char, 256> report{};
  std::size_t size = 0;
  const auto append = [&](auto text) {
    // The texts that ship are ASCII; a byte of anything else would not be UTF-8.
    for (const auto unit : text.substr(0, report.size() - 1 - size))
      report[size++] = static_cast<unsigned>(unit) < 0x80 ? static_cast<char>(unit) : '?';
  };
  append(std::u16string_view(Messages::GetText(Msg::ErrorLabel)));
  std::array<char, 16> code{};
  std::snprintf(code.data(), code.size(), " %#x: ", Common::OutOfMemoryCode);
  append(std::string_view(code.data()));
  append(std::u16string_view(Messages::GetText(Msg::OutOfMemory)));
  append(std::string_view("\n"));
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, report.data(), size);
}

/// Whether the arguments name a host that is reached over TLS, as "--host=name" does for every name
/// but localhost. Only a guess, made before the command set can read them: other spellings, such as
/// "--host name", and the lines of a batch file are missed.
bool NamesRemoteHost(std::span<char* const> arguments) {
  constexpr std::string_view option = "--host=";
  for (const std::string_view argument : arguments) {
    if (argument.size() >= option.size() &&
        Common::ToAsciiLowerText(argument.substr(0, option.size())) == option)
      return !Ipc::IsLocalHost(argument.substr(option.size()));
  }
  return false;
}

Common::Error RunProgram(char* program, std::span<char* const> arguments, Console& console) {
  // Its first flight is made while the command set loads and reads the arguments. Then, while the
  // command waits for the service's answer to it, that thread loads the locale's number format,
  // which the first number that most commands write would otherwise wait for.
  std::optional<Ipc::TlsHeadStart> tls;
  if (NamesRemoteHost(arguments))
    tls.emplace([] { const TextFormat::NumberFormat loaded; });
  std::vector<std::u16string> tokens;
  for (const char* argument : arguments)
    tokens.push_back(FromNativeName(argument));
  // What the process list shows any user: first the line as a line that no command has read shows,
  // and once the parser has read it, each word as the parser placed it, so that the values of the
  // options that the command does not take, which may be mistyped passwords, are kept back too.
  ArgumentMemory memory(program, arguments);
  memory.Show(CommandLine::MaskEachArgument(tokens));

  const Common::TraceLevel traceLevel = Logging_GetRequestedLevel();
  const Logging::Initialize logging(traceLevel);
  const Async::ThreadedService asyncService;

  AddonCollection addons(traceLevel);
  addons.LoadLibrary(Common::GetLibraryPath(CommandSetLibrary));

  Por::Unit command = CommandLine::ParseCommand(std::span<const std::u16string>(tokens), addons);
  memory.Show(CommandLine::ShowLineWords(tokens, command));
  tokens = std::vector<std::u16string>();
  return Runner(addons, console).Run(std::move(command));
}

int RunAndReport(char* program, std::span<char* const> arguments) {
  Console console(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
  try {
    const Common::Error outcome =
        OutcomeOf([&] { return RunProgram(program, arguments, console); });
    if (!outcome)
      return EXIT_SUCCESS;
    // The command's run has shown it as its line shows it (Runner::Run), and so has the parser a
    // line that it refuses: no run's line is left to show it by.
    console.PrintError(outcome, {});
    return EXIT_FAILURE;
  } catch (const Interrupted& interrupted) {
    console.PrintError(interrupted.Report, {});
    if (interrupted.Unhandled) {
      console.Flush();
      std::signal(interrupted.Signal, SIG_DFL);
      std::raise(interrupted.Signal);
    }
    return StatusOfSignal(interrupted.Signal);
  }
}

}  // namespace
}  // namespace Host

int main(int argc, char** argv) {
  Host::OccupyClosedStreams();
  std::signal(SIGPIPE, SIG_IGN);
  Host::InterruptGuard::SettleOutcomeAtLastEnd();
  try {
    return Host::RunAndReport(argc > 0 ? argv[0] : nullptr,
                              std::span(argv, argc).subspan(argc > 0 ? 1 : 0));
  } catch (...) {
    // Even the report has failed, for want of memory.
    Host::ReportOutOfMemory();
    return EXIT_FAILURE;
  }
}
