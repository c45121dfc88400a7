#include "host/console/input_stream.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "base/common/format.h"
#include "base/common/safe_close.h"
#include "files/file/native_name.h"
#include "files/file/unix/leaving_signals.h"
#include "files/file/unix/removed_on_signal.h"
#include "host/error_codes.h"
#include "messages/host.h"

namespace Host {
namespace {

constexpr std::size_t ChunkSize = 4096;
/// What the buffer keeps of its room between lines.
constexpr std::size_t KeptRoom = 16 * ChunkSize;
/// A longer line is no command that a person or a script means, and reading on would take all the
/// memory there is, as with a device that never ends.
constexpr std::size_t MaxLineSize = std::size_t{4} << 20;
/// What a terminal that edits its lines itself holds of one, with its end: it drops the rest.
constexpr std::size_t TerminalLineRoom = 4096;
/// What an editor may write first to say that a file is UTF-8, as the input is read: a script fed
/// to the console begins with it as a file of parameters or a batch may, and it is no part of the
/// first line there either.
constexpr std::string_view Utf8Signature = "\xEF\xBB\xBF";

/// Whether the descriptor is a terminal that reads a line before it hands it over, and how.
bool GetLineSettings(int descriptor, termios& settings) {
  return tcgetattr(descriptor, &settings) == 0 && (settings.c_lflag & ICANON) != 0;
}

/// What is read ahead while a command runs, at most: beyond it the terminal holds the rest, as it
/// does for a program that reads nothing.
constexpr std::size_t MaxReadAhead = 2 * MaxLineSize;

// While a console edits its lines, the terminal neither edits nor shows what is typed. A signal
// that ends or stops the process puts its settings back first, so that the shell gets its terminal
// as it was, and one that ends it removes the files that are being written; a stopped process
// edits again once it goes on. Which signals those are follows from their default actions
// (FileSystem::IsLeavingSignal), so that none is left out: each that nobody else handles, while
// the console lives, and at a prompt those too that a command's own handlers take while it runs,
// and put the terminal back themselves where they end the process.

struct EditedTerminal {
  int Descriptor = -1;
  termios Usual = {};
  termios Editing = {};
};
/// Written only while the terminal has its usual settings.
EditedTerminal Edited;
/// Whether the terminal has the settings of Edited.Editing now.
volatile std::sig_atomic_t EditingNow = 0;

void OnLeavingSignal(int signal) {
  const int savedErrno = errno;
  const bool editing = EditingNow != 0;
  PutTerminalBack();
  if (FileSystem::DefaultActionOf(signal) == FileSystem::DefaultAction::Ends)
    FileSystem::RemoveGuardedFiles();
  struct sigaction usual = {};
  usual.sa_handler = SIG_DFL;
  struct sigaction ours = {};
  sigaction(signal, &usual, &ours);
  raise(signal);
  sigset_t pending;
  sigemptyset(&pending);
  sigaddset(&pending, signal);
  // It has its usual effect here. Only a stop comes back.
  pthread_sigmask(SIG_UNBLOCK, &pending, nullptr);
  sigaction(signal, &ours, nullptr);
  if (editing) {
    EditingNow = 1;
    tcsetattr(Edited.Descriptor, TCSANOW, &Edited.Editing);
  }
  errno = savedErrno;
}

/// While it lives, those of the signals that would have their usual effect put the terminal back
/// first.
class LeavingHandlers {
public:
  LeavingHandlers() {
    for (int signal = 1; signal < FileSystem::SignalLimit; ++signal) {
      if (!FileSystem::IsLeavingSignal(signal) || sigaction(signal, nullptr, &Before[signal]) != 0)
        continue;
      if (!(Before[signal].sa_flags & SA_SIGINFO) && Before[signal].sa_handler == SIG_DFL) {
        struct sigaction handler = {};
        handler.sa_handler = OnLeavingSignal;
        handler.sa_flags = SA_RESTART;
        Installed[signal] = sigaction(signal, &handler, nullptr) == 0;
      }
    }
  }
  LeavingHandlers(const LeavingHandlers&) = delete;
  LeavingHandlers& operator=(const LeavingHandlers&) = delete;
  ~LeavingHandlers() {
    for (int signal = 1; signal < FileSystem::SignalLimit; ++signal) {
      if (Installed[signal])
        sigaction(signal, &Before[signal], nullptr);
    }
  }

private:
  struct sigaction Before[FileSystem::SignalLimit] = {};
  bool Installed[FileSystem::SignalLimit] = {};
};

/// The terminal of the descriptor, opened anew with these flags, whatever the descriptor's own:
/// none where it cannot be.
Common::Descriptor OpenAnew(int descriptor, int flags) {
  const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
  return Common::Descriptor(open(path.c_str(), flags | O_NOCTTY | O_CLOEXEC));
}

/// The same, so that its reads never wait.
Common::Descriptor OpenWithoutWaiting(int descriptor) {
  return OpenAnew(descriptor, O_RDONLY | O_NONBLOCK);
}

/// Reads a terminal on a thread of its own until it is stopped, and keeps what it read: so the
/// terminal never fills, and goes on seeing the keys that signal as they are typed. The descriptor
/// must not wait to read: the terminal may drop what it has, as it does at Ctrl-C, between telling
/// that there is something to read and the read, which would then wait for the next key and hold
/// up the stop. Without a descriptor it reads nothing, and what is typed waits in the terminal.
class TypeAheadReader {
public:
  explicit TypeAheadReader(int descriptor) : Descriptor(descriptor), Wake(eventfd(0, EFD_CLOEXEC)) {
    if (!Wake || Descriptor < 0)
      return;
    // The signals are the other threads' to take, as they were before this one.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
      Thread = std::thread([this] { Run(); });
    } catch (...) {
      // Left to the terminal, nothing is lost: only a long paste holds the keys after it back.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  TypeAheadReader(const TypeAheadReader&) = delete;
  TypeAheadReader& operator=(const TypeAheadReader&) = delete;
  ~TypeAheadReader() { Stop(); }

  /// What it has read.
  std::string Stop() {
    if (Thread.joinable()) {
      const std::uint64_t once = 1;
      while (write(Wake.Get(), &once, sizeof once) < 0 && errno == EINTR) {
      }
      Thread.join();
    }
    return std::move(Held);
  }

private:
  void Run() {
    bool open = true;
    for (;;) {
      const bool room = open && Held.size() < MaxReadAhead;
      pollfd ready[] = {{.fd = Wake.Get(), .events = POLLIN, .revents = 0},
                        {.fd = room ? Descriptor : -1, .events = POLLIN, .revents = 0}};
      if (poll(ready, std::size(ready), -1) < 0) {
        if (errno == EINTR)
          continue;
        return;
      }
      if (ready[0].revents != 0)
        return;
      if (ready[1].revents == 0)
        continue;
      std::array<char, ChunkSize> chunk;
      const ssize_t count = read(Descriptor, chunk.data(), chunk.size());
      if (count > 0)
        Held.append(chunk.data(), count);
      // At the end, or a failure, the prompt's own read tells it. Nothing to read, after all, is
      // waited for again with the stop.
      else if (count == 0 || (errno != EINTR && errno != EAGAIN))
        open = false;
    }
  }

  const int Descriptor;
  const Common::Descriptor Wake;
  std::string Held;
  std::thread Thread;
};

void WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(written);
    } else if (errno == EAGAIN) {
      pollfd room{.fd = descriptor, .events = POLLOUT};
      poll(&room, 1, -1);
    } else if (errno != EINTR) {
      return;
    }
  }
}

bool IsControl(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

/// A line being typed, and what the terminal is to show of it.
class TypedLine {
public:
  TypedLine(const termios& settings) : Settings(settings) {}

  std::string Text;
  std::string Shown;

  bool Is(unsigned char byte, int key) const {
    return Settings.c_cc[key] != _POSIX_VDISABLE && byte == Settings.c_cc[key];
  }
  bool HasExtensions() const { return (Settings.c_lflag & IEXTEN) != 0; }

  void Show(std::string_view bytes) {
    if (Settings.c_lflag & ECHO)
      Shown += bytes;
  }

  void Add(unsigned char byte) {
    Text += static_cast<char>(byte);
    if (byte == '\t') {
      Show(" ");
    } else if (IsControl(byte) && (Settings.c_lflag & ECHOCTL)) {
      Show("^");
      Show(std::string(1, static_cast<char>(byte ^ 0x40)));
    } else {
      Show(std::string_view(&Text.back(), 1));
    }
  }

  /// The last character, with all its bytes.
  void Erase() {
    std::size_t start = Text.size();
    while (start > 0 && (static_cast<unsigned char>(Text[start - 1]) & 0xC0) == 0x80)
      --start;
    if (start == 0 && Text.empty())
      return;
    start = start > 0 ? start - 1 : 0;
    const auto first = static_cast<unsigned char>(Text[start]);
    const bool wide = first != '\t' && IsControl(first) && (Settings.c_lflag & ECHOCTL);
    Show(wide ? "\b\b  \b\b" : "\b \b");
    Text.erase(start);
  }

  void EraseWord() {
    const auto isBlank = [this] { return Text.back() == ' ' || Text.back() == '\t'; };
    while (!Text.empty() && isBlank())
      Erase();
    while (!Text.empty() && !isBlank())
      Erase();
  }

  enum class Effect { Edited, Ended, EndsInput };

  /// A key typed, as the terminal would take it with its own keys for editing and for the end of
  /// the input.
  Effect Take(unsigned char byte) {
    if (std::exchange(Literal, false)) {
      Add(byte);
    } else if (byte == '\n' || Is(byte, VEOL) || Is(byte, VEOL2)) {
      Show("\n");
      return Effect::Ended;
    } else if (Is(byte, VERASE)) {
      Erase();
    } else if (Is(byte, VKILL)) {
      while (!Text.empty())
        Erase();
    } else if (HasExtensions() && Is(byte, VWERASE)) {
      EraseWord();
    } else if (HasExtensions() && Is(byte, VLNEXT)) {
      Literal = true;
    } else if (HasExtensions() && Is(byte, VREPRINT)) {
      Show("^R\n");
      Show(Text);
    } else if (Is(byte, VEOF)) {
      // As the terminal would: on an empty line, or once more with nothing typed since, it ends
      // the input.
      if (Text.size() == EndOfInputAt)
        return Effect::EndsInput;
      EndOfInputAt = Text.size();
    } else {
      Add(byte);
    }
    return Effect::Edited;
  }

private:
  const termios& Settings;
  bool Literal = false;
  std::size_t EndOfInputAt = 0;
};

}  // namespace

void PutTerminalBack() noexcept {
  if (EditingNow == 0)
    return;
  EditingNow = 0;
  tcsetattr(Edited.Descriptor, TCSANOW, &Edited.Usual);
}

/// A terminal that a console edits, from BeginTyping to its end.
struct InputStream::Typing {
  explicit Typing(const termios& usual) : Usual(usual) {}

  const termios Usual;
  const LeavingHandlers Signals;
  /// What the reader reads.
  Common::Descriptor Ahead;
  /// Where the typing is shown, where the input's own description may only read.
  Common::Descriptor Screen;
  /// While a command runs.
  std::optional<TypeAheadReader> Reader;
  /// While a command's question is answered.
  std::optional<TypedLine> Answer;

  void StartReader() { Reader.emplace(Ahead.Get()); }
};

InputStream::InputStream(int descriptor) : Descriptor(descriptor) {}

InputStream::~InputStream() {
  if (Session) {
    TypingDepth = 1;
    EndTyping();
  }
}

bool InputStream::IsTerminal() const {
  return isatty(Descriptor);
}

std::optional<std::u16string> InputStream::ReadLine() {
  std::size_t end = Buffer.find('\n');
  for (std::size_t seen = Buffer.size(); end == Buffer.npos && ReadMore(); seen = Buffer.size()) {
    end = Buffer.find('\n', seen);
    CheckLineSize(end);
  }
  return FinishLine(end);
}

std::optional<std::u16string> InputStream::ReadReadyLine() {
  Waiting = false;
  if (Session && Session->Answer)
    return EditAnswer();
  std::size_t end = Buffer.find('\n');
  if (end == Buffer.npos && IsTerminal() && !Unwaiting)
    Unwaiting = OpenWithoutWaiting(Descriptor);
  if (end != Buffer.npos || !IsTerminal() || !Unwaiting)
    return ReadLine();
  // A terminal that gathers lines hands over one whole at each read, or the end, or what was typed
  // before the key that ends the input, after which more of the line may come.
  const std::size_t seen = Buffer.size();
  const std::optional<std::size_t> count = ReadChunkNow(Unwaiting.Get(), ChunkSize);
  if (!count) {
    Waiting = true;
    return std::nullopt;
  }
  NoteTerminalLine(*count);
  end = Buffer.find('\n', seen);
  CheckLineSize(end);
  if (*count > 0 && end == Buffer.npos) {
    Waiting = true;
    return std::nullopt;
  }
  return FinishLine(end);
}

void InputStream::CheckLineSize(std::size_t end) {
  if (std::min(end, Buffer.size()) > MaxLineSize) {
    Buffer.clear();
    AtStart = false;
    throw Common::Error(Code::InputNotRead, Format(Msg::InputLineTooLong, MaxLineSize));
  }
}

std::optional<std::u16string> InputStream::FinishLine(std::size_t end) {
  if (std::exchange(AtStart, false) && Buffer.starts_with(Utf8Signature)) {
    Buffer.erase(0, Utf8Signature.size());
    if (end != Buffer.npos)
      end -= Utf8Signature.size();
  }
  if (Buffer.empty())
    return std::nullopt;
  // At a terminal, the input ended as the line was typed, which was not meant to be taken.
  if (end == Buffer.npos && IsTerminal()) {
    Buffer.clear();
    Unended = true;
    return std::nullopt;
  }
  if (std::exchange(Cut, false)) {
    Buffer.erase(0, end + 1);
    throw Common::Error(Code::InputNotRead, Format(Msg::TerminalLineCut, TerminalLineRoom));
  }
  return TakeLine(end);
}

std::u16string InputStream::TakeLine(std::size_t end) {
  std::string_view line = std::string_view(Buffer).substr(0, end);
  const std::size_t read = std::min(line.size() + 1, Buffer.size());
  if (line.ends_with('\r'))
    line.remove_suffix(1);
  // Decoded like the program's arguments, so that any file can be named.
  std::u16string text = FromNativeName(line);
  Buffer.erase(0, read);
  // A long line leaves no room behind that the lines after it do not fill.
  if (Buffer.capacity() > KeptRoom && Buffer.size() < Buffer.capacity() / 2)
    Buffer.shrink_to_fit();
  return text;
}

void InputStream::BeginTyping() {
  if (TypingDepth++ > 0)
    return;
  termios usual = {};
  // Typing is shown on the terminal by writing to it, which the descriptor may not allow: then
  // through a description of its own, as for `console < /dev/tty`.
  const int access = fcntl(Descriptor, F_GETFL);
  Common::Descriptor screen;
  if (access < 0 || !GetLineSettings(Descriptor, usual))
    return;
  if ((access & O_ACCMODE) == O_RDONLY && !(screen = OpenAnew(Descriptor, O_WRONLY)))
    return;
  Edited = {.Descriptor = Descriptor, .Usual = usual, .Editing = usual};
  // Signals go on as ever: Ctrl-C reaches a command as it does where the terminal edits lines.
  Edited.Editing.c_lflag &= ~(ICANON | ECHO | ECHONL);
  Edited.Editing.c_cc[VMIN] = 1;
  Edited.Editing.c_cc[VTIME] = 0;
  auto session = std::make_unique<Typing>(usual);
  EditingNow = 1;
  if (tcsetattr(Descriptor, TCSANOW, &Edited.Editing) != 0) {
    // Otherwise the terminal still edits and shows the line itself.
    EditingNow = 0;
    return;
  }
  session->Ahead = OpenWithoutWaiting(Descriptor);
  session->Screen = std::move(screen);
  Session = std::move(session);
  CountGathered();
}

void InputStream::EndTyping() {
  if (--TypingDepth > 0 || !Session)
    return;
  TakeTypeAhead();
  // What the terminal still holds was typed at the console too, after the line that ended it, and
  // is no line for what reads the terminal next, such as the shell.
  tcflush(Descriptor, TCIFLUSH);
  PutTerminalBack();
  Session.reset();
}

void InputStream::CountGathered() {
  int waiting = 0;
  ioctl(Descriptor, FIONREAD, &waiting);
  GatheredAhead = Buffer.size() + static_cast<std::size_t>(std::max(waiting, 0));
}

void InputStream::TakeTypeAhead() {
  if (!Session || !Session->Reader)
    return;
  Buffer += Session->Reader->Stop();
  Session->Reader.reset();
}

std::optional<std::u16string> InputStream::ReadTypedLine() {
  // Alone, it has the terminal edit no line only while it reads this one.
  BeginTyping();
  struct Ending {
    InputStream& Stream;
    ~Ending() { Stream.EndTyping(); }
  } ending{*this};
  if (!Session || EditingNow == 0)
    return ReadLine();
  TakeTypeAhead();
  auto line = EditLine(Session->Usual);
  // Under a console, its command runs now.
  if (line && TypingDepth > 1)
    Session->StartReader();
  return line;
}

std::optional<std::u16string> InputStream::EditLine(const termios& usual) {
  const LeavingHandlers atPrompt;
  TypedLine line(usual);
  // What was typed of an answer that was not given starts the line as it was edited and shown.
  std::size_t next = std::min(std::exchange(EditedAhead, 0), Buffer.size());
  line.Text.assign(Buffer, 0, next);
  std::size_t gatheredOfLine = 0;
  const auto leaveRest = [&] { Buffer.erase(0, next); };

  for (;;) {
    if (next == Buffer.size()) {
      WriteAll(ShownOn(), std::exchange(line.Shown, {}));
      Buffer.clear();
      next = 0;
      if (ReadChunk() == 0) {
        Unended = !line.Text.empty();
        return std::nullopt;
      }
    }
    const auto byte = static_cast<unsigned char>(Buffer[next++]);
    // What the terminal took while it gathered lines itself is edited again, as its keys may have
    // come in the instant that it stopped, and is shown after the prompt, where it is edited on.
    if (GatheredAhead > 0) {
      --GatheredAhead;
      // It may have cut the line short at its buffer.
      if (byte != '\n' && ++gatheredOfLine + 1 >= TerminalLineRoom)
        Cut = true;
      // As the terminal has left it: the end of the input that it took for a line's is a NUL.
      if (byte == 0)
        continue;
    }
    if (const TypedLine::Effect effect = line.Take(byte); effect == TypedLine::Effect::Ended) {
      break;
    } else if (effect == TypedLine::Effect::EndsInput) {
      WriteAll(ShownOn(), line.Shown);
      leaveRest();
      Unended = !line.Text.empty();
      return std::nullopt;
    }
    if (line.Text.size() > MaxLineSize) {
      Buffer.clear();
      AtStart = false;
      throw Common::Error(Code::InputNotRead, Format(Msg::InputLineTooLong, MaxLineSize));
    }
  }
  WriteAll(ShownOn(), line.Shown);
  leaveRest();
  if (std::exchange(Cut, false))
    throw Common::Error(Code::InputNotRead, Format(Msg::TerminalLineCut, TerminalLineRoom));
  if (std::exchange(AtStart, false) && line.Text.starts_with(Utf8Signature))
    line.Text.erase(0, Utf8Signature.size());
  Buffer.insert(0, line.Text + '\n');
  return TakeLine(line.Text.size());
}

std::optional<std::u16string> InputStream::EditAnswer() {
  TypedLine& answer = *Session->Answer;
  // Key by key: what comes after the answer is left to the terminal, which tells of it, as the next
  // answer or for the console, which reads it ahead once the answer is given.
  for (;;) {
    Buffer.clear();
    const std::optional<std::size_t> count = ReadChunkNow(Session->Ahead.Get(), 1);
    if (!count || *count == 0) {
      WriteAll(ShownOn(), std::exchange(answer.Shown, {}));
      Waiting = !count;
      return std::nullopt;
    }
    const TypedLine::Effect effect = answer.Take(static_cast<unsigned char>(Buffer[0]));
    Buffer.clear();
    if (effect == TypedLine::Effect::Edited) {
      if (answer.Text.size() > MaxLineSize) {
        Session->Answer.emplace(Session->Usual);
        throw Common::Error(Code::InputNotRead, Format(Msg::InputLineTooLong, MaxLineSize));
      }
      continue;
    }
    WriteAll(ShownOn(), std::exchange(answer.Shown, {}));
    if (effect == TypedLine::Effect::EndsInput)
      return std::nullopt;
    const std::string text = std::move(answer.Text);
    Session->Answer.emplace(Session->Usual);
    Buffer = text + '\n';
    return TakeLine(text.size());
  }
}

int InputStream::ShownOn() const {
  return Session->Screen ? Session->Screen.Get() : Descriptor;
}

void InputStream::DiscardTypeAhead() {
  const bool reading = Session && Session->Reader;
  TakeTypeAhead();
  Buffer.clear();
  GatheredAhead = EditedAhead = 0;
  tcflush(Descriptor, TCIFLUSH);
  if (reading)
    Session->StartReader();
}

void InputStream::BeginAnswer() {
  TakeTypeAhead();
  DiscardTypeAhead();
  // Gathered by the terminal, what is typed after the answer would be cut at its buffer.
  if (Session)
    Session->Answer.emplace(Session->Usual);
}

void InputStream::EndAnswer() {
  if (!Session || !Session->Answer)
    return;
  // What was typed of an answer not given has been shown, and starts the next line.
  Buffer.insert(0, Session->Answer->Text);
  EditedAhead = Session->Answer->Text.size();
  Session->Answer.reset();
  Session->StartReader();
}

bool InputStream::ReadMore() {
  const std::size_t count = ReadChunk();
  NoteTerminalLine(count);
  return count > 0;
}

void InputStream::NoteTerminalLine(std::size_t count) {
  // A terminal that edits its lines hands over one at a time.
  termios settings = {};
  const std::size_t text = count - (count > 0 && Buffer.ends_with('\n') ? 1 : 0);
  if (text + 1 >= TerminalLineRoom && GetLineSettings(Descriptor, settings))
    Cut = true;
}

std::optional<std::size_t> InputStream::ReadChunkNow(int source, std::size_t most) {
  std::array<char, ChunkSize> chunk;
  for (;;) {
    const ssize_t count = read(source, chunk.data(), std::min(most, chunk.size()));
    if (count >= 0) {
      Buffer.append(chunk.data(), count);
      return count;
    }
    const int reason = errno;
    if (reason == EAGAIN)
      return std::nullopt;
    if (reason != EINTR)
      throw Common::AddPosixError(Common::Error(Code::InputNotRead, Msg::InputNotRead), reason);
  }
}

std::size_t InputStream::ReadChunk() {
  for (;;) {
    if (const std::optional<std::size_t> count = ReadChunkNow(Descriptor, ChunkSize))
      return *count;
    pollfd input{.fd = Descriptor, .events = POLLIN};
    poll(&input, 1, -1);
  }
}

}  // namespace Host
