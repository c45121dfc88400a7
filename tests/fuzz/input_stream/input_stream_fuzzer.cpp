// The input is its first byte, which says how the terminal is set, and then what is read as lines:
// through a pipe, and as keys typed at a terminal that a console edits.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "base/common/safe_close.h"
#include "host/console/input_stream.h"
#include "tests/fuzz/support/target.h"

using namespace Fuzz;

namespace {

/// Of the first byte: the terminal's own extensions (Ctrl-W, Ctrl-V, Ctrl-R) are on.
constexpr unsigned Extended = 1;
/// The keys are typed before the console takes the terminal, which gathers them itself first.
constexpr unsigned GatheredFirst = 2;
/// What the terminal gathers of a line beyond its buffer it drops: so much it holds whole.
constexpr std::size_t GatheredRoom = 4000;
/// What a pipe holds before a writer waits, at the least.
constexpr std::size_t PipeRoom = 65536;

void WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    Require(written > 0, "what is typed is taken");
    bytes.remove_prefix(written);
  }
}

/// The lines of the bytes, as a pipe hands them over.
std::vector<std::u16string> PipedLines(std::string_view bytes) {
  int ends[2];
  Require(pipe2(ends, O_CLOEXEC) == 0, "a pipe");
  const Common::Descriptor readEnd(ends[0]);
  {
    const Common::Descriptor writeEnd(ends[1]);
    WriteAll(writeEnd.Get(), bytes);
  }
  Host::InputStream stream(readEnd.Get());
  std::vector<std::u16string> lines;
  UnlessRefused([&] {
    while (const auto line = stream.ReadLine())
      lines.push_back(*line);
  });
  Require(!stream.ReadLine(), "the end stays the end");
  return lines;
}

/// Whether the keys hold one that the terminal's settings make a key that edits the line, ends it
/// or ends the input.
bool HoldsEditingKeys(std::string_view keys, const termios& settings) {
  std::vector<int> editing = {VERASE, VKILL, VEOF, VEOL, VEOL2};
  if (settings.c_lflag & IEXTEN)
    editing.insert(editing.end(), {VWERASE, VLNEXT, VREPRINT});
  return std::ranges::any_of(editing, [&](int key) {
    return settings.c_cc[key] != _POSIX_VDISABLE &&
           keys.find(static_cast<char>(settings.c_cc[key])) != keys.npos;
  });
}

struct Typed {
  /// None where the console refused a line.
  std::optional<std::vector<std::u16string>> Lines;
  bool Edited = false;
};

/// The lines that a console reads of the keys, which end with an empty line and the end of the
/// input, so that it stops whatever the keys left it in the middle of.
Typed TypedLines(std::string_view keys, unsigned how) {
  int typing = -1;
  int terminal = -1;
  Require(openpty(&typing, &terminal, nullptr, nullptr, nullptr) == 0, "a terminal");
  const Common::Descriptor keyboard(typing);
  const Common::Descriptor screen(terminal);
  termios settings = {};
  Require(tcgetattr(terminal, &settings) == 0, "the terminal's settings");
  // No key signals or holds the output, and nothing is shown, which nobody would read. A carriage
  // return ends a line.
  settings.c_lflag &= ~(ISIG | ECHO | ECHONL | IEXTEN);
  settings.c_lflag |= ICANON | ((how & Extended) ? IEXTEN : 0);
  settings.c_iflag &= ~(IXON | IXOFF | INLCR | IGNCR);
  settings.c_iflag |= ICRNL;
  Require(tcsetattr(terminal, TCSANOW, &settings) == 0, "the terminal set");

  std::vector<std::u16string> lines;
  bool refused = false;
  {
    Host::InputStream stream(terminal);
    if (how & GatheredFirst)
      WriteAll(keyboard.Get(), keys);
    stream.BeginTyping();
    if (!(how & GatheredFirst))
      WriteAll(keyboard.Get(), keys);
    WriteAll(keyboard.Get(), "\n\n" + std::string(1, static_cast<char>(settings.c_cc[VEOF])));
    refused = !UnlessRefused([&] {
      while (const auto line = stream.ReadTypedLine())
        lines.push_back(*line);
      return true;
    });
    stream.EndTyping();
  }
  termios after = {};
  Require(tcgetattr(terminal, &after) == 0 && (after.c_lflag & ICANON) != 0,
          "the terminal gathers lines again once the console has ended");
  Typed typed{.Edited = HoldsEditingKeys(keys, settings)};
  if (!refused)
    typed.Lines = std::move(lines);
  return typed;
}

}  // namespace

void Fuzz::TestOneInput(std::string_view input) {
  if (input.empty() || input.size() > PipeRoom / 2)
    return;
  const unsigned how = static_cast<unsigned char>(input[0]);
  std::string keys(input.substr(1));
  if (how & GatheredFirst)
    keys.resize(std::min(keys.size(), GatheredRoom));

  const std::vector<std::u16string> piped = PipedLines(keys);
  std::size_t units = 0;
  for (const std::u16string& line : piped)
    units += line.size() + 1;
  Require(units <= keys.size() + 1, "a line holds no more than was read");

  const auto typed = TypedLines(keys, how);
  // Without a key that edits, a line typed holds what the same line piped does. The terminal
  // reads a carriage return as the end of a line; a NUL that it gathered may be its end of the
  // input, and so is passed over.
  if (!typed.Lines || typed.Edited ||
      ((how & GatheredFirst) && keys.find('\0') != std::string::npos))
    return;
  std::string ended = keys;
  std::ranges::replace(ended, '\r', '\n');
  Require(*typed.Lines == PipedLines(ended + "\n\n"), "a line typed holds what a piped one does");
}
