#include "enterprise/command_line/listing/report_listing.h"

namespace CommandLine {

void PrintReport(ViewFactory& views, std::u16string_view rowName, std::span<const Column> columns,
                 RemoteAccess& target, const Dml::ViewSpec& report, const RowMaker& makeRow,
                 Common::ErrorLocation caller) {
  const auto table = OpenTable(views, rowName, columns);
  const auto print = [&](const Por::Unit& row) {
    if (const std::optional<Cells> cells = makeRow(row))
      table->AddRow(*cells);
  };
  target.GetReportAccess().ReadReport(report, print, caller).ThrowIfFailed();
}

}  // namespace CommandLine
