#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/common/error.h"
#include "base/common/guid.h"
#include "base/common/shown_text.h"
#include "framework/host_api/channel_text.h"

// What a command shows. Views make every text safe for a terminal. A text that the client wrote
// itself is shown as written; a text that a service sent, a row, an activity's message or a
// question, is shown as the run's line shows it (GetShownLine). A write that fails ends the
// command with an error, at the latest when it returns.

namespace CommandLine {

/// Results, on standard output. Neither write adds a line feed.
class TextView {
public:
  virtual ~TextView() = default;
  /// As written: searched for nothing.
  virtual void Write(const OwnText& text) = 0;
  /// As the run's line shows a line of output (ShownLine::ShowText).
  virtual void Write(const SentText& text) = 0;
};

struct TableColumn {
  std::u16string Header;
  /// In characters; a longer cell wraps.
  std::uint32_t Width = 0;
};

struct TableLayout {
  std::u16string Caption;
  /// What one row is, such as "vault".
  std::u16string RowName;
  std::vector<TableColumn> Columns;
  /// Whether the rows may be shown only once all have come: see TablePrinter.
  bool Held = false;
};

/// A table on standard output, which ends when the printer is destroyed. It prints nothing before
/// its first row, and an empty one nothing at all if an exception ends it. A held one prints
/// nothing before End: each row waits as it will be printed, in a memory that does not grow with
/// the rows (beyond a bound, in a file that no folder shows), and one destroyed without End
/// prints nothing at all.
class TablePrinter {
public:
  virtual ~TablePrinter() = default;
  /// One cell for each column.
  virtual void AddRow(const std::vector<std::u16string>& cells) = 0;
  /// Of a held table, prints it. Throws what keeping or printing the rows throws.
  virtual void End() = 0;
};

/// Tells that a service has started an activity for the command.
class JobView {
public:
  virtual ~JobView() = default;
  virtual void ShowStarted(const Common::Guid& activity) = 0;
};

/// How an activity goes, on standard error, if the user asked for it. Destroying the view leaves
/// the terminal at the start of a line.
class StatusView {
public:
  virtual ~StatusView() = default;
  virtual void ShowProgress(std::uint32_t percent) = 0;
  /// A message of the activity, which the service sent: shown as the run's line shows a message
  /// (ShownLine::ShowMessage).
  virtual void ShowMessage(const SentText& text) = 0;
};

/// Failures that do not end the command, on standard error.
class ErrorOutputView {
public:
  virtual ~ErrorOutputView() = default;
  virtual void Report(const Common::Error& error) = 0;
  /// The same chain, headed as a warning: for what the command's success does not depend on.
  virtual void Warn(const Common::Error& error) = 0;
};

class LineInput {
public:
  virtual ~LineInput() = default;
  /// The next line of standard input without its end; nothing at the end of the input.
  virtual std::optional<std::u16string> ReadLine() = 0;
};

class ViewFactory {
public:
  virtual std::unique_ptr<TextView> CreateTextView() = 0;
  /// Text that is not a result, on standard error, such as the steps of a search. A text that a
  /// service sent is shown as the run's line shows a message (ShownLine::ShowMessage).
  virtual std::unique_ptr<TextView> CreateNoticeView() = 0;
  virtual std::unique_ptr<TablePrinter> CreateTablePrinter(TableLayout layout) = 0;
  virtual std::unique_ptr<JobView> CreateJobView() = 0;
  virtual std::unique_ptr<StatusView> CreateStatusView() = 0;
  virtual std::unique_ptr<ErrorOutputView> CreateErrorOutputView() = 0;
  virtual std::unique_ptr<LineInput> CreateLineInput() = 0;

  /// What the line of the command's run keeps back in every text that a service sent (the views
  /// show such texts so themselves, rows among them): a command that quotes a service's value in a
  /// text of its own quotes it as this shows it (ShowSent), and writes a text of its own of an
  /// error, as a cell of a row or into the log, as this shows it.
  virtual const Common::ShownLine& GetShownLine() const = 0;

protected:
  ~ViewFactory() = default;
};

}  // namespace CommandLine
