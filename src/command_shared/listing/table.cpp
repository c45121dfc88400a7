#include "command_shared/listing/table.h"

#include <utility>
#include <vector>

namespace CommandLine {
namespace {

/// A table whose every cell is shown as a text that a service answered (ShowAnswered).
class ShownTable final : public TablePrinter {
public:
  ShownTable(std::unique_ptr<TablePrinter> table, const Common::ShownLine& line)
    : Table(std::move(table)), Line(line) {}

  void AddRow(const std::vector<std::u16string>& cells) override {
    std::vector<std::u16string> shown;
    shown.reserve(cells.size());
    for (const std::u16string& cell : cells)
      shown.push_back(ShowAnswered(Line, cell));
    Table->AddRow(shown);
  }

  void End() override { Table->End(); }

private:
  const std::unique_ptr<TablePrinter> Table;
  const Common::ShownLine& Line;
};

}  // namespace

std::u16string ShowAnswered(const Common::ShownLine& line, std::u16string_view text) {
  if (!line.KeepsBackAny())
    return std::u16string(text);
  // Between blanks, which set a text off as a word of prose, not as a value that a mark sets off.
  std::u16string shown = line.ShowMessage(u" " + std::u16string(text) + u" ");
  if (shown.starts_with(u' '))
    shown.erase(0, 1);
  if (shown.ends_with(u' '))
    shown.pop_back();
  return shown;
}

std::unique_ptr<TablePrinter> OpenTable(ViewFactory& views, std::u16string_view rowName,
                                        std::span<const Column> columns, bool held) {
  TableLayout layout;
  layout.RowName = rowName;
  layout.Held = held;
  for (const auto& [header, width] : columns)
    layout.Columns.push_back({std::u16string(Messages::GetText(header)), width});
  std::unique_ptr<TablePrinter> table = views.CreateTablePrinter(std::move(layout));
  // A line that keeps back nothing leaves the cells as they are (ShowAnswered).
  const Common::ShownLine& line = views.GetShownLine();
  if (!line.KeepsBackAny())
    return table;
  return std::make_unique<ShownTable>(std::move(table), line);
}

}  // namespace CommandLine
