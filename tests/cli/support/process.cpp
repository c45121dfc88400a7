#include "tests/cli/support/process.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "tests/support/patience.h"

namespace Testing {
namespace {

using Common::Descriptor;

/// How long the program may stay silent, neither writing nor ending, before it is taken for hung.
constexpr auto PatienceMilliseconds = static_cast<int>(std::chrono::milliseconds(Patience).count());

template <typename Result>
Result Check(Result result, const char* call) {
  if (result < 0)
    throw std::system_error(errno, std::generic_category(), call);
  return result;
}

constexpr std::string_view SanitizerOptions = "ASAN_OPTIONS";

/// The leak check runs as a program ends, and costs every one of the many programs that the tests
/// start. The code that they run is checked for leaks by the tests in process.
std::string WithoutLeakCheck(std::string_view options) {
  return std::string(options) + (options.empty() ? "" : ":") + "detect_leaks=0";
}

std::vector<std::string> MakeEnvironment(const Launch& launch) {
  std::vector<std::string> entries;
  bool sanitizerOptions = false;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (launch.Environment.contains(name))
      continue;
    if (name == SanitizerOptions) {
      entries.push_back(name + '=' + WithoutLeakCheck(text.substr(name.size() + 1)));
      sanitizerOptions = true;
    } else {
      entries.push_back(text);
    }
  }
  if (!sanitizerOptions && !launch.Environment.contains(std::string(SanitizerOptions)))
    entries.push_back(std::string(SanitizerOptions) + '=' + WithoutLeakCheck(""));
  for (const auto& [name, value] : launch.Environment) {
    if (value)
      entries.push_back(name + '=' + *value);
  }
  return entries;
}

std::vector<char*> PointersTo(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (const std::string& text : texts)
    pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

/// Starts a process in a session of its own, with every signal at its default.
class Spawner {
public:
  explicit Spawner(const std::string& workingFolder) {
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addchdir_np(&Actions, workingFolder.c_str());

    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_init(&Attributes);
    posix_spawnattr_setsigdefault(&Attributes, &all);
    posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
  }

  ~Spawner() {
    posix_spawn_file_actions_destroy(&Actions);
    posix_spawnattr_destroy(&Attributes);
  }

  void Open(int stream, const char* path) {
    posix_spawn_file_actions_addopen(&Actions, stream, path, O_RDWR | O_CREAT, 0600);
  }

  void Feed(std::string_view input) {
    Descriptor file(Check(memfd_create("input", MFD_CLOEXEC), "memfd_create"));
    Check(pwrite(file.Get(), input.data(), input.size(), 0), "pwrite");
    Give(STDIN_FILENO, std::move(file));
  }

  /// Returns the end to read from.
  Descriptor Pipe(int stream, bool onePage = false) {
    int ends[2];
    Check(pipe2(ends, O_CLOEXEC), "pipe2");
    if (onePage)
      Check(fcntl(ends[0], F_SETPIPE_SZ, static_cast<int>(sysconf(_SC_PAGESIZE))), "F_SETPIPE_SZ");
    Give(stream, Descriptor(ends[1]));
    return Descriptor(ends[0]);
  }

  /// A pipe of one page for `stream`, of which all but `room` bytes are filled. Returns the end to
  /// read from, and sets `filler` to the bytes that fill it.
  Descriptor FilledPipe(int stream, std::size_t room, std::size_t& filler) {
    int ends[2];
    Check(pipe2(ends, O_CLOEXEC), "pipe2");
    Descriptor readEnd(ends[0]);
    Descriptor writeEnd(ends[1]);
    const long page = sysconf(_SC_PAGESIZE);
    Check(fcntl(ends[0], F_SETPIPE_SZ, static_cast<int>(page)), "F_SETPIPE_SZ");
    if (Check(fcntl(ends[0], F_GETPIPE_SZ), "F_GETPIPE_SZ") != page || room > std::size_t(page))
      throw std::invalid_argument("A pipe of one page has no such room.");
    filler = std::size_t(page) - room;
    const std::string bytes(filler, '.');
    Check(write(writeEnd.Get(), bytes.data(), bytes.size()), "write");
    Give(stream, std::move(writeEnd));
    return readEnd;
  }

  /// Returns the side of the keyboard and the screen.
  Descriptor Terminal() {
    Descriptor master(Check(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC), "posix_openpt"));
    Check(unlockpt(master.Get()), "unlockpt");
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
      Open(stream, ptsname(master.Get()));
    return master;
  }

  pid_t Spawn(const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment) {
    pid_t id = 0;
    if (const int failure =
            posix_spawnp(&id, arguments.at(0).c_str(), &Actions, &Attributes,
                         PointersTo(arguments).data(), PointersTo(environment).data())) {
      throw std::system_error(failure, std::generic_category(), arguments[0]);
    }
    return id;
  }

private:
  void Give(int stream, Descriptor descriptor) {
    posix_spawn_file_actions_adddup2(&Actions, descriptor.Get(), stream);
    Given.push_back(std::move(descriptor));
  }

  posix_spawn_file_actions_t Actions;
  posix_spawnattr_t Attributes;
  std::vector<Descriptor> Given;
};

/// The processes that exist, each by its id, which is 0 once it has been waited for.
std::mutex RunningMutex;
std::map<const Process*, pid_t> Running;

void Enter(const Process* process, pid_t id) {
  const std::lock_guard lock(RunningMutex);
  Running[process] = id;
}

/// Without reaping it, so that Wait still finds its status.
bool HasEnded(pid_t id) {
  if (id == 0)
    return true;
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(id), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    return true;
  return info.si_pid != 0;
}

/// Closes the source at its end, which for a terminal is an error.
void ReadSome(Descriptor& source, std::string& text) {
  std::array<char, 65536> chunk;
  const ssize_t count = read(source.Get(), chunk.data(), chunk.size());
  if (count > 0)
    text.append(chunk.data(), count);
  else
    source.Close();
}

}  // namespace

Process::Process(const std::vector<std::string>& arguments, const std::string& workingFolder,
                 const Launch& launch) {
  Spawner spawner(workingFolder);
  if (launch.Terminal) {
    Out = spawner.Terminal();
  } else {
    spawner.Feed(launch.Input);
    Out = launch.OutputRoom ? spawner.FilledPipe(STDOUT_FILENO, *launch.OutputRoom, Filler)
                            : spawner.Pipe(STDOUT_FILENO);
    Err = launch.ErrorRoom ? spawner.FilledPipe(STDERR_FILENO, *launch.ErrorRoom, ErrorFiller)
                           : spawner.Pipe(STDERR_FILENO, launch.ShortErrorPipe);
  }
  if (!launch.OutputFile.empty())
    spawner.Open(STDOUT_FILENO, launch.OutputFile.c_str());
  if (launch.ClosedOutput)
    Out.Close();
  if (!launch.FileSizeLimit) {
    Id = spawner.Spawn(arguments, MakeEnvironment(launch));
    Enter(this, Id);
    return;
  }
  // A limit is inherited as it stands when the process starts, so it is the test's own for that
  // moment; meanwhile a write of the test beyond it fails rather than ends the test.
  rlimit before{};
  Check(getrlimit(RLIMIT_FSIZE, &before), "getrlimit");
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = before;
  limited.rlim_cur = std::min<rlim_t>(*launch.FileSizeLimit, before.rlim_max);
  Check(setrlimit(RLIMIT_FSIZE, &limited), "setrlimit");
  try {
    Id = spawner.Spawn(arguments, MakeEnvironment(launch));
  } catch (...) {
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
    throw;
  }
  Check(setrlimit(RLIMIT_FSIZE, &before), "setrlimit");
  std::signal(SIGXFSZ, handler);
  Enter(this, Id);
}

Process::~Process() {
  {
    const std::lock_guard lock(RunningMutex);
    Running.erase(this);
  }
  if (Id == 0)
    return;
  kill(Id, SIGKILL);
  waitpid(Id, nullptr, 0);
}

void Process::AwaitOutput(std::string_view text, std::size_t times) {
  const auto count = [text](std::string_view output) {
    std::size_t found = 0;
    for (auto at = output.find(text); at != output.npos; at = output.find(text, at + text.size()))
      ++found;
    return found;
  };
  while (count(Result.Out) + count(Result.Err) < times) {
    if (!ReadOutput())
      throw std::runtime_error("It ended without \"" + std::string(text) + "\":\n" + Result.Out +
                               Result.Err);
  }
}

void Process::AwaitError(std::string_view text) {
  while (Result.Err.find(text) == std::string::npos) {
    if (!ReadOutput(/*errorOnly=*/true))
      throw std::runtime_error("It ended without \"" + std::string(text) + "\":\n" + Result.Err);
  }
}

void Process::Type(std::string_view keys) {
  // One write, as a paste is; the terminal may take a long one in parts.
  while (!keys.empty())
    keys.remove_prefix(Check(write(Out.Get(), keys.data(), keys.size()), "write"));
}

void Process::AwaitLineEditing() {
  for (int waited = 0; waited < PatienceMilliseconds; ++waited) {
    termios settings = {};
    Check(tcgetattr(Out.Get(), &settings), "tcgetattr");
    if ((settings.c_lflag & ICANON) == 0)
      return;
    usleep(1000);
  }
  throw std::runtime_error("Its terminal went on editing lines:\n" + Result.Out + Result.Err);
}

void Process::Signal(int signal) {
  if (Id != 0)
    Check(kill(Id, signal), "kill");
}

void Process::SignalTaken(int signal) {
  Signal(signal);
  // Until a thread takes it, it is pending for the whole process, a bit a signal.
  const std::string states = "/proc/" + std::to_string(Id) + "/status";
  for (int waited = 0; waited < PatienceMilliseconds; ++waited) {
    std::ifstream status(states);
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("ShdPnd:") &&
          (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) == 0)
        return;
    }
    usleep(1000);
  }
  throw std::runtime_error("It never took signal " + std::to_string(signal));
}

void Process::AwaitStuckOutput() {
  // The kernel shows the call that the thread waits in: its number and its arguments, the first
  // of them, the descriptor, in hexadecimal.
  const std::string calls = "/proc/" + std::to_string(Id) + "/syscall";
  for (int waited = 0; waited < PatienceMilliseconds; ++waited) {
    std::ifstream call(calls);
    long number = -1;
    std::string descriptor;
    if (call >> number >> descriptor && (number == SYS_write || number == SYS_writev) &&
        descriptor == "0x1")
      return;
    usleep(1000);
  }
  throw std::runtime_error("It never waited to write its output:\n" + Result.Out + Result.Err);
}

bool Process::AwaitStuckWrite() {
  const std::string calls = "/proc/" + std::to_string(Id) + "/syscall";
  // Looked at every fifth of a millisecond, as most of these programs end within a few.
  for (int waited = 0; waited < PatienceMilliseconds * 5; ++waited) {
    std::ifstream call(calls);
    long number = -1;
    std::string descriptor;
    if (call >> number >> descriptor && (number == SYS_write || number == SYS_writev) &&
        (descriptor == "0x1" || descriptor == "0x2"))
      return true;
    if (HasEnded(Id))
      return false;
    usleep(200);
  }
  throw std::runtime_error("It never waited to write:\n" + Result.Out + Result.Err);
}

RunResult Process::Wait() {
  // Closing a terminal hangs up on its process, which may still be on its way out.
  const Descriptor keptOpen(fcntl(Out.Get(), F_DUPFD_CLOEXEC, 0));
  while (ReadOutput()) {
  }
  int status = 0;
  if (Id != 0) {
    Check(waitpid(Id, &status, 0), "waitpid");
    Enter(this, std::exchange(Id, 0));
    Result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  termios settings = {};
  Result.TerminalEditsLines = keptOpen && tcgetattr(keptOpen.Get(), &settings) == 0 &&
                              (settings.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
  return Result;
}

bool EveryProcessHasEnded() {
  const std::lock_guard lock(RunningMutex);
  return !Running.empty() &&
         std::ranges::all_of(Running, [](const auto& process) { return HasEnded(process.second); });
}

bool Process::ReadOutput(bool errorOnly) {
  if (errorOnly ? !Err : !Out && !Err)
    return false;
  std::array<pollfd, 2> sources{{{errorOnly ? -1 : Out.Get(), POLLIN}, {Err.Get(), POLLIN}}};
  if (Check(poll(sources.data(), sources.size(), PatienceMilliseconds), "poll") == 0)
    throw std::runtime_error("It hangs after:\n" + Result.Out + Result.Err);
  if (sources[0].revents) {
    ReadSome(Out, Result.Out);
    const std::size_t skipped = std::min(Filler, Result.Out.size());
    Result.Out.erase(0, skipped);
    Filler -= skipped;
  }
  if (sources[1].revents) {
    ReadSome(Err, Result.Err);
    const std::size_t skipped = std::min(ErrorFiller, Result.Err.size());
    Result.Err.erase(0, skipped);
    ErrorFiller -= skipped;
  }
  return true;
}

}  // namespace Testing
