#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "base/common/shown_text.h"
#include "files/file/unix/byte_spool.h"
#include "host/console/console.h"
#include "host/views/table_format.h"

namespace Host {

/// Prints each row as it comes, and keeps none; or, held, keeps each as it will be printed until
/// End. A row is what a service sent: each cell is shown as `line`, the line of the command's run,
/// shows a line of output, which the table needs for as long as it lives.
class ConsoleTable final : public CommandLine::TablePrinter {
public:
  ConsoleTable(Console& console, std::unique_ptr<TableFormat> format, bool held,
               const Common::ShownLine& line)
    : Screen(console), Format(std::move(format)), Line(line) {
    if (held)
      Kept.emplace();
  }
  ~ConsoleTable() override;

  void AddRow(const std::vector<std::u16string>& cells) override;
  void End() override;

private:
  void PrintHeadOnce();
  void AppendRow(const std::vector<std::u16string>& cells, std::string& out) const;

  Console& Screen;
  const std::unique_ptr<TableFormat> Format;
  const Common::ShownLine& Line;
  const int ExceptionsAtStart = std::uncaught_exceptions();
  bool HeadPrinted = false;
  /// Of a held table, the rows, as they will be printed, each made where it waits.
  std::optional<FileSystem::ByteSpool> Kept;
};

}  // namespace Host
