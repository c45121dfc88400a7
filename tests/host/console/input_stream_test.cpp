#include "host/console/input_stream.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "files/file/unix/removed_on_signal.h"
#include "host/console/console.h"
#include "host/error_codes.h"
#include "tests/support/errors.h"
#include "tests/support/temporary_folder.h"

namespace Host {
namespace {

using namespace std::literals;

/// The lines that a reader of `input` gets, as they come through a pipe.
std::vector<std::u16string> LinesOf(std::string_view input) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  EXPECT_EQ(write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(ends[1]);
  InputStream stream(ends[0]);
  std::vector<std::u16string> lines;
  while (const auto line = stream.ReadLine())
    lines.push_back(*line);
  EXPECT_FALSE(stream.ReadLine()) << "the end stays the end";
  EXPECT_FALSE(stream.IsTerminal());
  close(ends[0]);
  return lines;
}

TEST(InputLines, EndAtLfOrCrLfAndTheLastNeedsNoEnd) {
  using Lines = std::vector<std::u16string>;
  const std::pair<std::string_view, Lines> cases[] = {
      {"", {}},
      {"\n", {u""}},
      {"one\ntwo\n", {u"one", u"two"}},
      {"one\r\ntwo", {u"one", u"two"}},
      {"a\rb\r\r\n", {u"a\rb\r"}},  // only the CR before the LF belongs to the end
      {"\n\n  \n", {u"", u"", u"  "}},
      {"gr\xC3\xBC\xC3\x9F"
       "e\n",
       {u"grüße"}},
      {"nul\0in\n"sv, {u"nul"s + u'\0' + u"in"}},
  };
  for (const auto& [input, lines] : cases)
    EXPECT_EQ(LinesOf(input), lines) << testing::PrintToString(std::string(input));

  const std::string many(10000, 'x');
  EXPECT_EQ(LinesOf(many + "\n" + many),
            (Lines{std::u16string(10000, u'x'), std::u16string(10000, u'x')}));
}

TEST(InputLines, RefuseALineLongerThanAnyCommandAndAnInputThatCannotBeRead) {
  const std::string path = "/proc/self/cwd";  // a folder, which cannot be read
  const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  EXPECT_ERROR(Code::InputNotRead, InputStream(folder).ReadLine());
  close(folder);

  const int zeros = open("/dev/zero", O_RDONLY);
  ASSERT_GE(zeros, 0);
  InputStream endless(zeros);
  EXPECT_ERROR(Code::InputNotRead, endless.ReadLine());
  close(zeros);
}

/// A terminal, and what is typed at it.
class TypedTerminal {
public:
  TypedTerminal() { EXPECT_EQ(openpty(&Typing, &Terminal, nullptr, nullptr, nullptr), 0); }
  TypedTerminal(const TypedTerminal&) = delete;
  TypedTerminal& operator=(const TypedTerminal&) = delete;
  ~TypedTerminal() {
    close(Typing);
    close(Terminal);
  }

  int Get() const { return Terminal; }
  /// The key that ends the input.
  std::string EndOfInput() const {
    termios settings = {};
    EXPECT_EQ(tcgetattr(Terminal, &settings), 0);
    return std::string(1, static_cast<char>(settings.c_cc[VEOF]));
  }
  void Type(std::string_view keys) const {
    EXPECT_EQ(write(Typing, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  /// What the terminal has shown so far.
  std::string Shown() const {
    std::string shown;
    std::array<char, 4096> chunk;
    pollfd ready{.fd = Typing, .events = POLLIN, .revents = 0};
    while (poll(&ready, 1, 0) == 1) {
      const ssize_t count = read(Typing, chunk.data(), chunk.size());
      if (count <= 0)
        break;
      shown.append(chunk.data(), count);
    }
    return shown;
  }

private:
  int Typing = -1;
  int Terminal = -1;
};

// A terminal that gathers each line itself drops what does not fit its buffer, and ends the input
// with a key that also hands over a line that was never ended: neither is taken for a line.
TEST(InputLines, AtATerminalTakeNoLineCutShortOrLeftUnended) {
  const TypedTerminal keyboard;
  const int terminal = keyboard.Get();
  const std::string endOfInput = keyboard.EndOfInput();
  InputStream stream(terminal);
  keyboard.Type(std::string(5000, 'x') + "\nshort\n");
  EXPECT_ERROR(Code::InputNotRead, stream.ReadLine());
  EXPECT_EQ(stream.ReadLine(), u"short");
  keyboard.Type("half" + endOfInput + endOfInput);
  EXPECT_FALSE(stream.ReadLine());
  EXPECT_TRUE(stream.LeftLineUnended());
}

// An answer is read once the terminal tells that a line has come; Ctrl-C may drop it before the
// read, and a key that ends the input hands over part of a line. Neither leaves the reader waiting
// for more: were it to wait, the line typed late, after a minute, would be what it read.
TEST(InputLines, ALineReadyToReadIsReadWithoutWaitingForMore) {
  const TypedTerminal keyboard;
  const int terminal = keyboard.Get();
  const std::string endOfInput = keyboard.EndOfInput();
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::thread late([&] {
    std::unique_lock lock(mutex);
    if (!done.wait_for(lock, 60s, [&] { return finished; }))
      keyboard.Type("late\n");
  });
  InputStream stream(terminal);
  const auto awaitReadable = [&] {
    pollfd ready{.fd = terminal, .events = POLLIN, .revents = 0};
    EXPECT_EQ(poll(&ready, 1, 60000), 1);
  };
  const auto readReady = [&] {
    awaitReadable();
    return stream.ReadReadyLine();
  };

  keyboard.Type("yes\n");
  awaitReadable();
  ASSERT_EQ(tcflush(terminal, TCIFLUSH), 0);
  EXPECT_EQ(stream.ReadReadyLine(), std::nullopt);
  EXPECT_TRUE(stream.WaitsForLine());
  keyboard.Type("no\n");
  EXPECT_EQ(readReady(), u"no");
  EXPECT_FALSE(stream.WaitsForLine());
  keyboard.Type("ha" + endOfInput);
  EXPECT_EQ(readReady(), std::nullopt);
  EXPECT_TRUE(stream.WaitsForLine());
  keyboard.Type("lf\n");
  EXPECT_EQ(readReady(), u"half");
  keyboard.Type(endOfInput);
  EXPECT_EQ(readReady(), std::nullopt);
  EXPECT_FALSE(stream.WaitsForLine());
  {
    const std::lock_guard lock(mutex);
    finished = true;
    done.notify_all();
  }
  late.join();
}

// From BeginTyping to EndTyping the terminal gathers no line, between the prompts and for an answer
// too, so that what is typed ahead, after the answer as well, is never cut.
TEST(InputLines, WhileTypedAtAConsoleTheTerminalGathersNoLineNotEvenAnAnswer) {
  const TypedTerminal keyboard;
  const int terminal = keyboard.Get();
  const auto gathers = [&] {
    termios settings = {};
    EXPECT_EQ(tcgetattr(terminal, &settings), 0);
    return (settings.c_lflag & ICANON) != 0;
  };
  {
    InputStream stream(terminal);
    // As a question is answered: once the terminal tells of keys, until a whole line has come.
    const auto readAnswer = [&] {
      std::optional<std::u16string> answer;
      do {
        pollfd ready{.fd = terminal, .events = POLLIN, .revents = 0};
        EXPECT_EQ(poll(&ready, 1, 60000), 1);
        answer = stream.ReadReadyLine();
      } while (!answer && stream.WaitsForLine());
      return answer;
    };
    stream.BeginTyping();
    EXPECT_FALSE(gathers());
    keyboard.Type("first\n");
    EXPECT_EQ(stream.ReadTypedLine(), u"first");
    // As its command runs.
    EXPECT_FALSE(gathers());
    const std::string longLine(5000, 'x');
    const std::u16string longText(longLine.begin(), longLine.end());
    keyboard.Type("second\n" + longLine + "\nthird\n");
    stream.BeginAnswer();
    EXPECT_FALSE(gathers());
    keyboard.Type("yeX\x7fs\n" + longLine + "\nfourth\n");
    EXPECT_EQ(readAnswer(), u"yes");
    stream.EndAnswer();
    EXPECT_FALSE(gathers());
    keyboard.Type(longLine + "\n");
    EXPECT_EQ(stream.ReadTypedLine(), longText);
    EXPECT_EQ(stream.ReadTypedLine(), u"fourth");
    EXPECT_EQ(stream.ReadTypedLine(), longText);
    stream.EndTyping();
    EXPECT_TRUE(gathers());
  }
}

// What was typed of an answer to a question that went away starts the next line as it was typed:
// a NUL in it is text, and however long it is, the terminal never gathered it, so never cut it.
TEST(InputLines, WhatWasTypedOfAnAnswerNotGivenStartsTheNextLineAsTyped) {
  const TypedTerminal keyboard;
  const int terminal = keyboard.Get();
  InputStream stream(terminal);
  stream.BeginTyping();
  keyboard.Type("first\n");
  EXPECT_EQ(stream.ReadTypedLine(), u"first");
  stream.BeginAnswer();
  const std::string typed = "a"s + '\0' + std::string(5000, 'b');
  keyboard.Type(typed);
  // The answer is read as it comes, until the terminal holds no more of it.
  for (int waiting = 1; waiting > 0;) {
    pollfd ready{.fd = terminal, .events = POLLIN, .revents = 0};
    ASSERT_EQ(poll(&ready, 1, 60000), 1);
    EXPECT_FALSE(stream.ReadReadyLine());
    ASSERT_EQ(ioctl(terminal, FIONREAD, &waiting), 0);
  }
  stream.EndAnswer();
  keyboard.Type("c\n");
  EXPECT_EQ(stream.ReadTypedLine(), std::u16string(typed.begin(), typed.end()) + u'c');
  stream.EndTyping();
}

// The input may be the terminal opened to be read alone, as by `console < /dev/tty`: the console
// edits its lines all the same, and shows the typing through a description of its own.
TEST(InputLines, ATerminalOpenedOnlyForReadingIsEditedAllTheSame) {
  const TypedTerminal keyboard;
  const std::string path = "/proc/self/fd/" + std::to_string(keyboard.Get());
  const int terminal = open(path.c_str(), O_RDONLY | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  {
    InputStream stream(terminal);
    stream.BeginTyping();
    const std::string longLine(5000, 'x');
    keyboard.Type("ab\x7f" + longLine + "\n");
    EXPECT_EQ(stream.ReadTypedLine(), u"a" + std::u16string(longLine.begin(), longLine.end()));
    stream.EndTyping();
  }
  close(terminal);
  const std::string shown = keyboard.Shown();
  EXPECT_TRUE(shown.starts_with("ab\b \bxxx")) << shown.substr(0, 20);
}

// Ctrl-C empties the terminal's input as its signal goes out, which may be just after the reader of
// what is typed ahead was told that there is something to read: however the two fall, the reader
// stops when the console asks, without waiting for another key.
TEST(InputLines, WhileTypedAheadAFlushOfTheTerminalLeavesNothingWaitingForAKey) {
  const TypedTerminal keyboard;
  const int terminal = keyboard.Get();
  // A reader that waits is freed by a key, and the loop ends. No pass of it takes a minute, however
  // busy the machine.
  std::mutex mutex;
  std::condition_variable progressed;
  int passes = 0;
  bool finished = false;
  bool stalled = false;
  std::thread watch([&] {
    std::unique_lock lock(mutex);
    while (!finished) {
      const int seen = passes;
      if (!progressed.wait_for(lock, 60s, [&] { return finished || passes != seen; })) {
        stalled = true;
        keyboard.Type("!");
      }
    }
  });
  {
    InputStream stream(terminal);
    stream.BeginTyping();
    keyboard.Type("first\n");
    EXPECT_EQ(stream.ReadTypedLine(), u"first");
    // As its command runs, the key comes and goes before, while and after the reader looks.
    for (int pass = 0; pass < 5000; ++pass) {
      keyboard.Type("x");
      const auto flushAt = std::chrono::steady_clock::now() + std::chrono::microseconds(pass % 64);
      while (std::chrono::steady_clock::now() < flushAt) {
      }
      tcflush(terminal, TCIFLUSH);
      stream.DiscardTypeAhead();
      const std::lock_guard lock(mutex);
      ++passes;
      progressed.notify_all();
      if (stalled)
        break;
    }
    stream.EndTyping();
  }
  {
    const std::lock_guard lock(mutex);
    finished = true;
    progressed.notify_all();
  }
  watch.join();
  EXPECT_FALSE(stalled) << "a reader waited for a key, at pass " << passes;
  EXPECT_EQ(passes, 5000);
}

// The program ends by SIGPIPE once the reader of its output has gone, as any filter does: from a
// console at a terminal too, which then has the settings back that it had before the console, and
// with no file left half written.
TEST(InputLines, AConsoleEndedByTheGoneReaderOfItsOutputGivesTheTerminalBack) {
  const TypedTerminal keyboard;
  const int terminal = keyboard.Get();
  const Testing::TemporaryFolder folder;
  const std::string path = folder.Write("f.tmp", "the new one, in part");
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  EXPECT_EXIT(
      {
        // As the program has it, so that a socket's failure is an error.
        std::signal(SIGPIPE, SIG_IGN);
        Console console(terminal, ends[1], ends[1]);
        console.GetInput().BeginTyping();
        const FileSystem::RemovedOnSignal guard(path);
        console.Print(u"#");
        console.Flush();
      },
      testing::KilledBySignal(SIGPIPE), "");
  close(ends[1]);
  EXPECT_FALSE(std::filesystem::exists(path));
  termios settings = {};
  ASSERT_EQ(tcgetattr(terminal, &settings), 0);
  EXPECT_EQ(settings.c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
}

/// A signal that dumps a core leaves nothing of it in the test's folders.
void LeaveNoCore() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

// While a console edits the terminal, its handler holds the signals that would end the process,
// which the guard of a file that is half written then finds taken: the console's handler removes
// the file all the same as it gives the terminal back, for a signal that it always held and for
// those that it never named.
TEST(InputLines, ASignalThatEndsAConsoleLeavesNoHalfWrittenFileAndGivesTheTerminalBack) {
  const TypedTerminal keyboard;
  const int terminal = keyboard.Get();
  const Testing::TemporaryFolder folder;
  const std::string path = folder / "f.tmp";
  for (const int signal : {SIGQUIT, SIGPWR, SIGRTMIN + 2}) {
    folder.Write("f.tmp", "the new one, in part");
    EXPECT_EXIT(
        {
          LeaveNoCore();
          InputStream stream(terminal);
          stream.BeginTyping();
          const FileSystem::RemovedOnSignal guard(path);
          kill(getpid(), signal);
        },
        testing::KilledBySignal(signal), "")
        << signal;
    EXPECT_FALSE(std::filesystem::exists(path)) << signal;
    termios settings = {};
    ASSERT_EQ(tcgetattr(terminal, &settings), 0);
    EXPECT_EQ(settings.c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO}) << signal;
  }
}

}  // namespace
}  // namespace Host
