#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "base/common/safe_close.h"

namespace Testing {

/// The surroundings of a process.
struct Launch {
  /// All of its standard input.
  std::string Input;
  /// Changes to the test's own environment; a variable without a value is removed.
  std::map<std::string, std::optional<std::string>> Environment;
  /// Its three streams are a terminal, at which the test types. All that is shown there counts as
  /// standard output, with CR LF for each line feed.
  bool Terminal = false;
  /// Its standard output is this file, such as /dev/full.
  std::string OutputFile;
  /// Its standard output is a pipe that nobody reads any more.
  bool ClosedOutput = false;
  /// The most that it may write into a file, in bytes: a write beyond fails, as on a full disk,
  /// which a test cannot make without mounting one.
  std::optional<std::uint64_t> FileSizeLimit;
  /// Its standard error holds one page that the test has not read: a program that writes more
  /// there waits until the test reads it, which it does only in AwaitOutput and Wait.
  bool ShortErrorPipe = false;
  /// Its standard output is a pipe of one page with room for only so many bytes as it starts. A
  /// write of up to a page is made whole or not at all: one that does not fit waits until the test
  /// reads, which it does only in AwaitOutput and Wait. What filled the rest is not in the output.
  std::optional<std::size_t> OutputRoom;
  /// The same for its standard error.
  std::optional<std::size_t> ErrorRoom;
};

struct RunResult {
  /// The exit status, or minus the number of the signal that ended the process.
  int Status = 0;
  std::string Out;
  std::string Err;
  /// At a terminal (Launch::Terminal): whether the terminal, once the process had ended, gathered
  /// lines and showed what is typed, as it did when the process began.
  bool TerminalEditsLines = false;
};

/// A running program. Whatever waits for it throws after five minutes of silence, so
/// that no test hangs.
class Process {
public:
  /// `arguments` begin with the program's path, or with a name to look up in PATH.
  Process(const std::vector<std::string>& arguments, const std::string& workingFolder,
          const Launch& launch = {});
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  /// Kills it, if it still runs.
  ~Process();

  /// Waits until the text is in either of its outputs, or in them so many times together.
  void AwaitOutput(std::string_view text, std::size_t times = 1);
  /// Waits until the text is on its standard error, and reads nothing of its standard output
  /// meanwhile.
  void AwaitError(std::string_view text);
  /// At its terminal. "\x03" is Ctrl-C and "\x04" the end of the input.
  void Type(std::string_view keys);
  /// Waits until its terminal no longer gathers the lines typed there before handing them over,
  /// as while the program edits a line itself: then what is typed is no longer cut at the
  /// terminal's own buffer.
  void AwaitLineEditing();
  void Signal(int signal);
  /// The same, and returns once a thread of the program has taken it: its handler has begun.
  void SignalTaken(int signal);
  /// Waits until its main thread waits in a write to its standard output, as one does into a pipe
  /// that has no room (Launch::OutputRoom): a signal sent then comes while it writes, whatever the
  /// load of the machine.
  void AwaitStuckOutput();
  /// Waits until its main thread waits in a write to its standard output or error, as one does
  /// into a pipe that has no room (Launch::OutputRoom, Launch::ErrorRoom), or until it has ended
  /// without: whether it waits.
  bool AwaitStuckWrite();

  RunResult Wait();

  pid_t GetId() const { return Id; }

private:
  /// False when both outputs have ended.
  bool ReadOutput(bool errorOnly = false);

  pid_t Id = 0;
  Common::Descriptor Out;
  Common::Descriptor Err;
  /// The bytes at the start of standard output that the test put there.
  std::size_t Filler = 0;
  std::size_t ErrorFiller = 0;
  RunResult Result;
};

/// Whether every Process that exists has ended, which a wait of the fake service for what they
/// would do asks (awaiting.h); false while none exists.
bool EveryProcessHasEnded();

}  // namespace Testing
