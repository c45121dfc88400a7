/*
 * Feeds the rows of a report one at a time to a table through a single callable, which reuses one
 * set of cells. Both entry points build that callable and lend it to a reader; the held one also
 * ends the table, once its reader has returned.
 */
#include "command_shared/listing/report_listing.h"

#include <functional>
#include <memory>

#include "framework/report_reading/report_reading.h"

namespace CommandLine {

namespace {

/// Hands each row that it is given to the table, as `writeRow` writes it.
class RowPrinter {
public:
  RowPrinter(ViewFactory& views, std::u16string_view rowName, std::span<const Column> columns,
             const RowWriter& writeRow, bool held = false)
    : Table(OpenTable(views, rowName, columns, held)), Width(columns.size()), WriteRow(writeRow) {}

  void operator()(const Por::Unit& row) {
    // A row function may have replaced the whole vector by its own, so the count is set back to
    // one cell for each column.
    Row.resize(Width);
    for (std::u16string& cell : Row)
      cell.clear();
    if (WriteRow(row, Row))
      Table->AddRow(Row);
  }

  void End() { Table->End(); }

private:
  std::unique_ptr<TablePrinter> Table;
  std::size_t Width;
  // Not a copy: the writer must outlive the printer, as the caller's argument does.
  const RowWriter& WriteRow;
  Cells Row;
};

}  // namespace

void PrintReport(ViewFactory& views, std::u16string_view rowName, std::span<const Column> columns,
                 RemoteAccess& target, const Dml::ViewSpec& report, const RowWriter& writeRow,
                 Common::ErrorLocation caller) {
  RowPrinter print(views, rowName, columns, writeRow);
  // By reference, since the printer owns its table through a unique_ptr and cannot be copied.
  ReadEveryRow(target, report, std::ref(print), caller);
}

void PrintHeldReport(ViewFactory& views, std::u16string_view rowName,
                     std::span<const Column> columns, RemoteAccess& target,
                     const Dml::ViewSpec& report, std::span<const KeyedRead::Held> holds,
                     const RowNaming& naming, const RowWriter& writeRow,
                     Common::ErrorLocation caller) {
  RowPrinter print(views, rowName, columns, writeRow, true);
  ReadRowsHeld(target, report, holds, naming, std::ref(print), caller);
  // Not reached when the read throws, so a row that fails its hold leaves the table unshown.
  print.End();
}

}  // namespace CommandLine
