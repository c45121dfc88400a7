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
             const RowWriter& writeRow)
    : Table(OpenTable(views, rowName, columns)), Width(columns.size()), WriteRow(writeRow) {}

  void operator()(const Por::Unit& row) {
    Row.resize(Width);
    for (std::u16string& cell : Row)
      cell.clear();
    if (WriteRow(row, Row))
      Table->AddRow(Row);
  }

private:
  std::unique_ptr<TablePrinter> Table;
  std::size_t Width;
  const RowWriter& WriteRow;
  Cells Row;
};

}  // namespace

void PrintReport(ViewFactory& views, std::u16string_view rowName, std::span<const Column> columns,
                 RemoteAccess& target, const Dml::ViewSpec& report, const RowWriter& writeRow,
                 Common::ErrorLocation caller) {
  RowPrinter print(views, rowName, columns, writeRow);
  ReadEveryRow(target, report, std::ref(print), caller);
}

void PrintHeldRows(ViewFactory& views, std::u16string_view rowName, std::span<const Column> columns,
                   RowSpool& rows, const RowWriter& writeRow) {
  RowPrinter print(views, rowName, columns, writeRow);
  rows.TakeEach(std::ref(print));
}

}  // namespace CommandLine
