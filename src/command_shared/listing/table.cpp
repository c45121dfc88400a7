#include "command_shared/listing/table.h"

namespace CommandLine {

std::unique_ptr<TablePrinter> OpenTable(ViewFactory& views, std::u16string_view rowName,
                                        std::span<const Column> columns, bool held) {
  TableLayout layout;
  layout.RowName = rowName;
  layout.Held = held;
  for (const auto& [header, width] : columns)
    layout.Columns.push_back({std::u16string(Messages::GetText(header)), width});
  return views.CreateTablePrinter(std::move(layout));
}

}  // namespace CommandLine
