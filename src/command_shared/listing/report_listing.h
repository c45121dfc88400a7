#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "command_shared/listing/table.h"
#include "framework/host_api/remote_access.h"
#include "framework/report_reading/report_reading.h"
#include "remoting/dml/view_spec.h"

namespace CommandLine {

using Cells = std::vector<std::u16string>;
/// Fills in one cell for each column, or returns false to leave the row out. It may read other
/// reports. The cells come empty, and keep the room of the row before: a row function that
/// appends or assigns to them spares allocating their texts anew in each row.
using RowWriter = std::function<bool(const Por::Unit& row, Cells& cells)>;

/// The RowWriter of a row function that reads each row through `View`, as PrintReport<View> takes.
template <class View, class MakeRow>
RowWriter ViewRowWriter(const MakeRow& makeRow) {
  return [&makeRow](const Por::Unit& row, Cells& cells) {
    if constexpr (std::is_invocable_r_v<bool, const MakeRow&, const View&, Cells&>) {
      return makeRow(View(row), cells);
    } else {
      std::optional<Cells> made = makeRow(View(row));
      if (made)
        cells = std::move(*made);
      return made.has_value();
    }
  };
}

/// Prints the rows of a service's report as a table (see OpenTable), in the service's order. Throws
/// the failure of the report or of `writeRow`; the rows before it have been printed.
void PrintReport(ViewFactory& views, std::u16string_view rowName, std::span<const Column> columns,
                 RemoteAccess& target, const Dml::ViewSpec& report, const RowWriter& writeRow,
                 Common::ErrorLocation caller = Common::ErrorLocation::Here());

/// The same, for a row function that reads each row through `View`, the view of its record. It
/// either returns the cells, or nothing to leave the row out:
/// `PrintReport<MediaView>(views, u"tape", Columns, target, report, MakeRow)`; or, for a report of
/// many rows, it fills in the cells that it is given, as a RowWriter does.
template <class View, class MakeRow>
void PrintReport(ViewFactory& views, std::u16string_view rowName, std::span<const Column> columns,
                 RemoteAccess& target, const Dml::ViewSpec& report, const MakeRow& makeRow,
                 Common::ErrorLocation caller = Common::ErrorLocation::Here()) {
  PrintReport(views, rowName, columns, target, report, ViewRowWriter<View>(makeRow), caller);
}

/// PrintReport, for the rows of a report read as ReadRowsHeld reads it, in a held table (see
/// TablePrinter): each row that holds is written as it comes, and the table shown once the report
/// has ended; the first row that does not hold fails the listing, and nothing is shown.
void PrintHeldReport(ViewFactory& views, std::u16string_view rowName,
                     std::span<const Column> columns, RemoteAccess& target,
                     const Dml::ViewSpec& report, std::span<const KeyedRead::Held> holds,
                     const RowNaming& naming, const RowWriter& writeRow,
                     Common::ErrorLocation caller);

/// PrintReport<View>, for a listing whose filters may restrict keys of its rows to some values
/// (`holds`: OneRowEach for a filter of ids, AnyRowsOf for one of a key that items share). Where
/// none restricts, the rows are printed as they come. Else each row is held as it comes, as
/// ReadRowsHeld holds it: the first row of a key not asked, or the second of one id, fails the
/// listing there, and nothing is shown. The row function writes each row that holds as it comes,
/// and the row waits, as it will be printed, until the report has ended (PrintHeldReport).
template <class View, class MakeRow>
void PrintReportHeld(ViewFactory& views, std::u16string_view rowName,
                     std::span<const Column> columns, RemoteAccess& target,
                     const Dml::ViewSpec& report, std::span<const KeyedRead::Held> holds,
                     const RowNaming& naming, const MakeRow& makeRow,
                     Common::ErrorLocation caller = Common::ErrorLocation::Here()) {
  if (std::ranges::all_of(holds, [](const KeyedRead::Held& held) { return held.HoldsNothing(); })) {
    PrintReport<View>(views, rowName, columns, target, report, makeRow, caller);
    return;
  }
  PrintHeldReport(views, rowName, columns, target, report, holds, naming,
                  ViewRowWriter<View>(makeRow), caller);
}

}  // namespace CommandLine
