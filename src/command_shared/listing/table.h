#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/common/messages.h"
#include "framework/host_api/view_factory.h"

namespace CommandLine {

struct Column {
  Common::MessageId Header;
  std::uint32_t Width;
};

/// Begins a listing whose rows are each one `rowName`. Headers that listings share are in
/// "messages/columns.h".
///
///     constexpr Column Columns[] = {{Msg::ColumnName, 20}, {Msg::ColumnType, 10}};
///     const auto table = OpenTable(GetViewFactory(), u"vault", Columns);
///     table->AddRow({name, type});
///
/// A held table (`held`) shows its rows only at its End (see TablePrinter).
///
/// Each cell is a text that a service answered, and is shown as ShowAnswered shows one.
std::unique_ptr<TablePrinter> OpenTable(ViewFactory& views, std::u16string_view rowName,
                                        std::span<const Column> columns, bool held = false);

/// A text that a service answered as data, a row's cell or a record's comment, as the run's line
/// shows it: a service may quote in it what the line gave it, so each secret of the line is kept
/// back where a mark sets it off inside the text, as in a message (ShownLine::ShowMessage). A text
/// that is spelt as a secret whole is the service's data, such as an archive's name, and shows as
/// it is. Of a line that keeps back nothing, the text as it is.
std::u16string ShowAnswered(const Common::ShownLine& line, std::u16string_view text);

}  // namespace CommandLine
