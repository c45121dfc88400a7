#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "enterprise/command_line/host_api/remote_access.h"
#include "enterprise/command_line/listing/table.h"
#include "enterprise/common/dml/view_spec.h"

namespace CommandLine {

using Cells = std::vector<std::u16string>;
/// One cell for each column, or nothing to leave the row out. It may read other reports.
using RowMaker = std::function<std::optional<Cells>(const Por::Unit& row)>;

/// Prints the rows of a service's report as a table (see OpenTable), in the service's order. Throws
/// the failure of the report or of `makeRow`; the rows before it have been printed.
void PrintReport(ViewFactory& views, std::u16string_view rowName, std::span<const Column> columns,
                 RemoteAccess& target, const Dml::ViewSpec& report, const RowMaker& makeRow,
                 Common::ErrorLocation caller = Common::ErrorLocation::Here());

/// The same, for a row function that reads each row through `View`, the view of its record:
/// `PrintReport<MediaView>(views, u"tape", Columns, target, report, MakeRow)`.
template <class View, class MakeRow>
void PrintReport(ViewFactory& views, std::u16string_view rowName, std::span<const Column> columns,
                 RemoteAccess& target, const Dml::ViewSpec& report, const MakeRow& makeRow,
                 Common::ErrorLocation caller = Common::ErrorLocation::Here()) {
  const RowMaker read = [&](const Por::Unit& row) -> std::optional<Cells> {
    return makeRow(View(row));
  };
  PrintReport(views, rowName, columns, target, report, read, caller);
}

}  // namespace CommandLine
