/*
 * Makes the views through which a command writes to the console and reads its lines. OwnText is
 * printed as it stands, while SentText first passes through the line of the run. Plain text goes
 * to the output, which is then checked; notices, errors and warnings take other calls of the
 * console and are not checked here.
 */
#include "host/views/console_view_factory.h"

#include "host/activities/interrupt.h"
#include "host/views/console_table.h"
#include "host/views/progress_view.h"
#include "messages/host.h"

namespace Host {

using namespace CommandLine;

namespace {

/// The views that have no state of their own.
class PlainView final : public TextView, public ErrorOutputView {
public:
  PlainView(Console& console, const Common::ShownLine& line) : Screen(console), Line(line) {}

  void Write(const OwnText& text) override { Print(text.GetText()); }
  void Write(const SentText& text) override { Print(Line.ShowText(text.GetText())); }

  // Both hand the console the error with the line, and skip Print, so a failed output is not
  // thrown from here.
  void Report(const Common::Error& error) override { Screen.PrintError(error, Line); }
  void Warn(const Common::Error& error) override { Screen.PrintWarning(error, Line); }

private:
  void Print(std::u16string_view shown) {
    Screen.Print(shown);
    // Flushed first, so that the check covers this text too, and a failed output ends the work at
    // this Write.
    Screen.Flush();
    Screen.CheckOutput().ThrowIfFailed();
  }

  Console& Screen;
  const Common::ShownLine& Line;
};

/// The lines of a console. While it lives, what is typed as its commands run is read ahead for its
/// next prompts (InputStream::BeginTyping).
class TypedLines final : public LineInput {
public:
  explicit TypedLines(Console& console) : Screen(console) { Screen.GetInput().BeginTyping(); }
  // A copy would call EndTyping a second time, while the other object still reads.
  TypedLines(const TypedLines&) = delete;
  TypedLines& operator=(const TypedLines&) = delete;
  ~TypedLines() override { Screen.GetInput().EndTyping(); }

  /// A prompt is no command: there, an interrupt ends the program as it would without one.
  std::optional<std::u16string> ReadLine() override {
    // Lasts until the return, so it covers the notice below as well as the wait for a line.
    const InterruptsUnguarded atPrompt;
    InputStream& input = Screen.GetInput();
    auto line = input.ReadTypedLine();
    // No line comes back for an unended one, so the caller runs nothing; the notice tells why, and
    // its leading line break sets it below the text that was left.
    if (!line && input.LeftLineUnended())
      Screen.PrintNotice(u'\n' + std::u16string(Messages::GetText(Msg::UnendedLineNotRun)) + u'\n');
    return line;
  }

private:
  Console& Screen;
};

/// Written at once, between the lines of progress, as errors are.
class NoticeView final : public TextView {
public:
  NoticeView(Console& console, const Common::ShownLine& line) : Screen(console), Line(line) {}

  void Write(const OwnText& text) override { Screen.PrintNotice(text.GetText()); }
  void Write(const SentText& text) override {
    Screen.PrintNotice(Line.ShowMessage(text.GetText()));
  }

private:
  Console& Screen;
  const Common::ShownLine& Line;
};

}  // namespace

std::unique_ptr<TextView> ConsoleViewFactory::CreateTextView() {
  return std::make_unique<PlainView>(Screen, Line);
}

std::unique_ptr<TextView> ConsoleViewFactory::CreateNoticeView() {
  return std::make_unique<NoticeView>(Screen, Line);
}

std::unique_ptr<TablePrinter> ConsoleViewFactory::CreateTablePrinter(TableLayout layout) {
  // Read up front: the arguments below may be evaluated in any order, and one of them moves the
  // layout away.
  const bool held = layout.Held;
  if (Settings.Format == OutputFormat::Raw)
    return std::make_unique<ConsoleTable>(Screen, std::make_unique<RawTableFormat>(), held, Line);
  return std::make_unique<ConsoleTable>(
      Screen, std::make_unique<AlignedTableFormat>(std::move(layout)), held, Line);
}

std::unique_ptr<JobView> ConsoleViewFactory::CreateJobView() {
  // Job and status views are separate objects of one class, each with its own last figure, so a
  // new view shows its first one even if another has just shown the same.
  return std::make_unique<ProgressView>(Screen, Settings.ShowProgress, Line);
}

std::unique_ptr<StatusView> ConsoleViewFactory::CreateStatusView() {
  return std::make_unique<ProgressView>(Screen, Settings.ShowProgress, Line);
}

std::unique_ptr<ErrorOutputView> ConsoleViewFactory::CreateErrorOutputView() {
  return std::make_unique<PlainView>(Screen, Line);
}

std::unique_ptr<LineInput> ConsoleViewFactory::CreateLineInput() {
  return std::make_unique<TypedLines>(Screen);
}

}  // namespace Host
