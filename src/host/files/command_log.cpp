#include "host/files/command_log.h"

#include "base/common/credentials.h"
#include "base/common/error_text.h"
#include "base/common/format.h"
#include "base/common/number_text.h"
#include "framework/utils/console_text.h"
#include "framework/utils/output_fields.h"
#include "host/error_codes.h"
#include "host/files/log_formatter.h"
#include "messages/host.h"

namespace Host {

using namespace CommandLine;
using Common::Error;

namespace {

class FileLog final : public CommandLog {
public:
  FileLog(std::unique_ptr<o_file> file, LogFormat format, Common::ShownValue shownPath,
          const Common::ShownLine& line)
    : File(std::move(file)),
      ShownPath(std::move(shownPath)),
      Line(line),
      Formatter(format == LogFormat::Structured ? CreateXmlLogFormatter(*File)
                                                : CreateTextLogFormatter(*File)) {}

  void BeginElement(std::u16string_view name) override {
    Formatter->Begin(name);
    ++OpenElements;
  }

  void EndElement() override {
    if (OpenElements == 0)
      return;
    Formatter->End();
    --OpenElements;
  }

  /// A result of the client's own making is written as it stands: it quotes each value by its
  /// shown form already, and searching it again would write a value typed as the line showed it
  /// otherwise than the screen does.
  void WriteText(const OwnText& text) override { WriteShown(text.GetText()); }

  /// A value that a service sent is shown as its line shows a line of output on the screen: one
  /// that the service sends back as the line gave it, such as a backup's comment or a plan's name,
  /// keeps back what the line keeps back there too.
  void WriteText(const SentText& text) override { WriteShown(Line.ShowText(text.GetText())); }

  /// The command's line, which its reader has shown already.
  void WriteCommand(std::u16string_view text) {
    BeginElement(u"command");
    WriteShown(text);
    EndElement();
  }

  Error Finish(const Error& outcome) override {
    while (OpenElements > 0)
      EndElement();
    WriteField(*this, "status", OwnText(outcome ? u"failed" : u"succeeded"));
    for (Error error = Common::ShowError(outcome, Line); error; error = error.GetNested())
      WriteError(error);
    Formatter->Finish();
    return Check();
  }

  Error Check() const {
    if (!File->Failed())
      return {};
    return Error(Code::LogNotWritten, Format(Msg::LogNotWritten, ShownPath))
        .SetNested(File->GetError());
  }

private:
  void WriteShown(std::u16string_view text) {
    // Most texts are printable as they stand, and the command's line may be some MiB.
    if (IsPlainText(text))
      Formatter->Text(text);
    else
      Formatter->Text(MakePrintable(text));
  }

  void WriteError(const Error& error) {
    BeginElement(u"error");
    WriteField(*this, "code", OwnText(Common::ToHexText(error.GetCode())));
    // Shown by its line already (ShowError).
    BeginElement(u"text");
    WriteShown(error.GetText());
    EndElement();
    EndElement();
  }

  const std::unique_ptr<o_file> File;
  /// As the line shows the path that the user named, which is local: a location of another scheme
  /// is never opened.
  const Common::ShownValue ShownPath;
  const Common::ShownLine& Line;
  const std::unique_ptr<LogFormatter> Formatter;
  std::size_t OpenElements = 0;
};

}  // namespace

std::unique_ptr<CommandLog> OpenCommandLog(const LogSettings& settings, FileOpener& files,
                                           std::u16string_view commandText,
                                           const Common::ShownLine& line) {
  if (settings.Path.Typed().empty())
    return std::make_unique<CommandLog>();

  std::unique_ptr<FileLog> log;
  files.OpenForWriting({settings.Path.Typed(), settings.Path.Shown().GetText()},
                       {settings.UserName, settings.Password}, [&](std::unique_ptr<o_file> file) {
                         log = std::make_unique<FileLog>(std::move(file), settings.Format,
                                                         settings.Path.Shown(), line);
                         log->WriteCommand(commandText);
                         log->Check().ThrowIfFailed();
                       });
  return log;
}

}  // namespace Host
