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
/// Each cell is a text that a service answered, and the view shows it so
/// (Common::ShownLine::ShowAnswered).
std::unique_ptr<TablePrinter> OpenTable(ViewFactory& views, std::u16string_view rowName,
                                        std::span<const Column> columns, bool held = false);

}  // namespace CommandLine
