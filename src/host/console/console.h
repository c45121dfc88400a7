#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/common/error.h"
#include "base/common/guid.h"
#include "base/common/shown_text.h"
#include "host/console/input_stream.h"
#include "host/console/output_stream.h"

namespace Host {

/// The three standard streams. All text leaves through here, as UTF-8 and without control
/// characters, and in the order in which it was given even when both outputs lead to one place.
///
/// When the reader of the standard output has gone, the process ends by SIGPIPE like any filter.
class Console {
public:
  Console(int input, int output, int errors) : In(input), Out(output), Err(errors) {}

  InputStream& GetInput() { return In; }

  /// While it lives, and while an outer one lives, standard output holds the ids of activities,
  /// and nothing else: the results go to standard error, as notices do. So a script that runs a
  /// command with --async reads there the id of the activity that it leaves running, or nothing.
  class ResultsAside {
  public:
    ResultsAside(Console& console, bool aside)
      : Screen(console), Before(std::exchange(console.Aside, console.Aside || aside)) {}
    ~ResultsAside() { Screen.Aside = Before; }
    ResultsAside(const ResultsAside&) = delete;
    ResultsAside& operator=(const ResultsAside&) = delete;

  private:
    Console& Screen;
    const bool Before;
  };

  // Results. A failure to write them is kept, and told by CheckOutput.

  void Print(std::u16string_view text);
  /// Lets `write(std::string&)` append results to the output, as UTF-8 that is already printable:
  /// what Print would write. For rows, which come in their thousands.
  template <class Writer>
  void PrintInPlace(Writer&& write) {
    if (Aside) {
      std::string bytes;
      write(bytes);
      EndStatusLine();
      WriteErrors(bytes);
      return;
    }
    if (Out.IsTerminal())
      EndStatusLine();
    Out.WriteInPlace(write);
    EndIfPipeIsClosed();
  }
  /// Prints the first `size` bytes of the file, which hold printable UTF-8 as PrintInPlace writes
  /// it, as PrintInPlace would print them, but without copying them: returns false, having printed
  /// nothing of them, where the output cannot take them so.
  bool PrintFile(int file, std::uint64_t size);
  /// The id of an activity that a command leaves running, on a line of its own. It goes to
  /// standard output even while results are aside.
  void PrintActivity(const Common::Guid& activity);
  /// Appends to `out` the bytes that Print writes for `text`.
  static void AppendEncoded(std::string& out, std::u16string_view text);
  void Flush();
  [[nodiscard]] Common::Error CheckOutput() const;

  // Everything else, which is written at once. There is nobody to tell if that fails.

  void PrintNotice(std::u16string_view text);
  /// The whole chain, as `line`, the line of the run whose error it is, shows it.
  void PrintError(const Common::Error& error, const Common::ShownLine& line);
  /// The whole chain, headed as a warning.
  void PrintWarning(const Common::Error& error, const Common::ShownLine& line);

  /// Whether a person can be asked something, and answer.
  bool IsInteractive() const { return In.IsTerminal() && Err.IsTerminal(); }
  bool HasStatusLine() const { return Err.IsTerminal(); }
  /// Draws a line over the one drawn before. Any other output goes below it.
  void DrawStatusLine(std::u16string_view text);
  /// Leaves the status line, if there is one, as it stands.
  void EndStatusLine();

private:
  void WriteErrors(std::string_view bytes);
  void EndIfPipeIsClosed() const;

  InputStream In;
  OutputStream Out;
  OutputStream Err;
  bool OnStatusLine = false;
  bool Aside = false;
};

}  // namespace Host
