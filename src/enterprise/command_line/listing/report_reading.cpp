/*
 * Reads reports from a remote target, either row by row or as the answer to a question about one
 * key. ReadEveryRow is the base of all the reads and turns a failed report into an exception. In
 * KeyedRead, RowsOf insists that every row has the asked key, while FoundRowOf picks the matching
 * rows out of a mixed report. The functions that want a single row leave that choice to OneAnswer,
 * with RowErrors for the wording.
 */
#include "enterprise/command_line/listing/report_reading.h"

#include "core/common/format.h"
#include "enterprise/command_support/utils/error_codes.h"
#include "enterprise/command_support/utils/one_answer.h"
#include "enterprise/command_support/utils/string_utils.h"
#include "messages/report_reads.h"

namespace CommandLine {
namespace {

using Common::Error;

/// The errors of OneAnswer, in the words of the key.
struct RowErrors {
  const KeyedRead::Asked& Key;
  // Null in RowsOf, which raises only Contradicted. Ambiguous uses it without a test, so whoever
  // hands this to OneAnswer must set it.
  const RowNaming* Naming;

  Error Missing(const std::u16string& asked) const {
    // The caller's own error comes first; the general one is used when there is none.
    if (Naming && Naming->Missing)
      return Naming->Missing(asked);
    return Error(Code::RowNotFound, Common::Format(Msg::RowNotFound, Key.Item, Key.Name, asked));
  }

  Error Contradicted(const std::u16string& asked, const Por::Unit& row) const {
    // A row that has no key is shown with an empty one.
    return Error(Code::ReportAnswerContradicted,
                 Common::Format(Msg::RowOfAnotherKey, Key.Item, Key.Name, asked,
                                Key.KeyOf(row).value_or(u"")));
  }

  Error Ambiguous(const std::u16string& asked, const std::vector<Por::Unit>& rows) const {
    std::vector<std::u16string> described;
    for (const Por::Unit& row : rows)
      described.push_back(Naming->Describe(row));
    const std::u16string listed = Utils::Join(described);
    if (Naming->Ambiguous)
      return Naming->Ambiguous(asked, listed);
    return Error(Code::ReportAnswerContradicted,
                 Common::Format(Msg::RowsOfOneKey, Key.Item, Key.Name, asked, listed));
  }
};

}  // namespace

void ReadEveryRow(RemoteAccess& target, const Dml::ViewSpec& report,
                  const ReportAccess::RowReader& reader, Common::ErrorLocation caller) {
  // Rows that came before the failure have already been given to `reader`.
  target.GetReportAccess().ReadReport(report, reader, caller).ThrowIfFailed();
}

namespace KeyedRead {

std::vector<Por::Unit> RowsOf(RemoteAccess& target, const Dml::ViewSpec& report, const Asked& asked,
                              Common::ErrorLocation caller) {
  const RowErrors errors{.Key = asked, .Naming = nullptr};
  std::vector<Por::Unit> rows;
  // The first row of another key ends the report: nothing after it is believed.
  ReadEveryRow(
      target, report,
      [&](const Por::Unit& row) {
        // A row without a key counts as one of another key. If "7" is asked and the rows are "7",
        // "8", the second one throws and the first is lost with it.
        if (asked.KeyOf(row) != asked.Value)
          throw errors.Contradicted(asked.Value, row);
        rows.push_back(row);
      },
      caller);
  return rows;
}

Por::Unit RowOf(RemoteAccess& target, const Dml::ViewSpec& report, const Asked& asked,
                const RowNaming& naming, Common::ErrorLocation caller) {
  return OneAnswer(RowsOf(target, report, asked, caller), asked.Value, asked.KeyOf,
                   RowErrors{.Key = asked, .Naming = &naming});
}

std::optional<Por::Unit> RowIfAny(RemoteAccess& target, const Dml::ViewSpec& report,
                                  const Asked& asked, const RowNaming& naming,
                                  Common::ErrorLocation caller) {
  std::vector<Por::Unit> rows = RowsOf(target, report, asked, caller);
  // Only an empty answer is nullopt. Several rows still go to OneAnswer, just as in RowOf.
  if (rows.empty())
    return std::nullopt;
  return OneAnswer(std::move(rows), asked.Value, asked.KeyOf,
                   RowErrors{.Key = asked, .Naming = &naming});
}

Por::Unit FoundRowOf(RemoteAccess& target, const Dml::ViewSpec& report, const Asked& asked,
                     const RowNaming& naming, Common::ErrorLocation caller) {
  std::vector<Por::Unit> rows;
  ReadEveryRow(
      target, report,
      [&](const Por::Unit& row) {
        // Other keys are skipped without an error. The report is read to its end even after a
        // match, so that a second match is not missed.
        if (asked.KeyOf(row) == asked.Value)
          rows.push_back(row);
      },
      caller);
  return OneAnswer(std::move(rows), asked.Value, asked.KeyOf,
                   RowErrors{.Key = asked, .Naming = &naming});
}

}  // namespace KeyedRead
}  // namespace CommandLine
