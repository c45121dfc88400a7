#include "host/console/console.h"

#include <cerrno>
#include <csignal>
#include <utility>

#include "base/common/error_text.h"
#include "base/common/text_conversion.h"
#include "files/file/unix/removed_on_signal.h"
#include "framework/utils/console_text.h"
#include "host/error_codes.h"
#include "messages/host.h"

namespace Host {
namespace {

std::string Encode(std::u16string_view text) {
  std::string bytes;
  Console::AppendEncoded(bytes, text);
  return bytes;
}

}  // namespace

void Console::AppendEncoded(std::string& out, std::u16string_view text) {
  // Nearly every text is plain, and then each unit is its own byte.
  if (CommandLine::IsPlainText(text))
    out.append(text.begin(), text.end());
  else
    out += Common::Utf16ToUtf8(CommandLine::MakePrintable(text));
}

void Console::Print(std::u16string_view text) {
  if (Aside) {
    PrintNotice(text);
    return;
  }
  if (Out.IsTerminal())
    EndStatusLine();
  Out.WriteInPlace([text](std::string& bytes) { AppendEncoded(bytes, text); });
  EndIfPipeIsClosed();
}

bool Console::PrintFile(int file, std::uint64_t size) {
  if (Aside) {
    EndStatusLine();
    Flush();
    return Err.WriteFile(file, size);
  }
  if (Out.IsTerminal())
    EndStatusLine();
  const bool printed = Out.WriteFile(file, size);
  EndIfPipeIsClosed();
  return printed;
}

void Console::PrintActivity(const Common::Guid& activity) {
  if (Out.IsTerminal())
    EndStatusLine();
  Out.Write(Encode(Common::GuidToText(activity) + u'\n'));
  EndIfPipeIsClosed();
}

void Console::Flush() {
  Out.Flush();
  EndIfPipeIsClosed();
}

Common::Error Console::CheckOutput() const {
  if (Out.GetFailure() == 0)
    return {};
  return Common::AddPosixError(Common::Error(Code::OutputNotWritten, Msg::OutputNotWritten),
                               Out.GetFailure());
}

void Console::PrintNotice(std::u16string_view text) {
  EndStatusLine();
  WriteErrors(Encode(text));
}

void Console::PrintError(const Common::Error& error, const Common::ShownLine& line) {
  PrintNotice(Common::FormatErrorText(error, line) + u'\n');
}

void Console::PrintWarning(const Common::Error& error, const Common::ShownLine& line) {
  PrintNotice(Common::FormatWarningText(error, line) + u'\n');
}

void Console::DrawStatusLine(std::u16string_view text) {
  WriteErrors('\r' + Encode(text));
  OnStatusLine = true;
}

void Console::EndStatusLine() {
  if (std::exchange(OnStatusLine, false))
    WriteErrors("\n");
}

void Console::WriteErrors(std::string_view bytes) {
  Flush();
  Err.Write(bytes);
  Err.Flush();
}

/// The signal is ignored until now, because sockets and the log must fail with an error instead.
/// A terminal that a console edits gets its settings back first, and a file that is half written
/// goes, as at any signal that ends the process.
void Console::EndIfPipeIsClosed() const {
  if (Out.GetFailure() != EPIPE)
    return;
  PutTerminalBack();
  FileSystem::RemoveGuardedFiles();
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
}

}  // namespace Host
