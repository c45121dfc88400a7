/*
 * Streams the rows of a report into a table as they are read, leaving out those for which
 * `writeRow` returns false.
 */
#include "enterprise/command_line/listing/report_listing.h"

#include "enterprise/command_line/listing/report_reading.h"

namespace CommandLine {

void PrintReport(ViewFactory& views, std::u16string_view rowName, std::span<const Column> columns,
                 RemoteAccess& target, const Dml::ViewSpec& report, const RowWriter& writeRow,
                 Common::ErrorLocation caller) {
  const auto table = OpenTable(views, rowName, columns);
  Cells cells;
  const auto print = [&](const Por::Unit& row) {
    // All rows share one buffer, so it is reset each time; otherwise an unset cell could show the
    // previous row's text.
    cells.resize(columns.size());
    for (std::u16string& cell : cells)
      cell.clear();
    if (writeRow(row, cells))
      table->AddRow(cells);
  };
  ReadEveryRow(target, report, print, caller);
}

}  // namespace CommandLine
