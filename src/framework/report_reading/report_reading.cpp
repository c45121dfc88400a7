#include "framework/report_reading/report_reading.h"

#include <stdexcept>
#include <string>

#include "base/common/format.h"
#include "base/common/one_answer.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "messages/report_reads.h"

namespace CommandLine {
namespace {

using Common::Error;

/// The field that holds the key of a row, as the definitions of rows name it.
constexpr Por::Name KeyOfARow = "ID";

Error Contradicted(const KeyedRead::Asked& key, const std::u16string& asked, const Por::Unit& row) {
  return Error(Code::AnswerContradicted, Common::Format(Msg::RowOfAnotherKey, key.Item, key.Name,
                                                        asked, key.KeyOf(row).value_or(u"")));
}

/// The errors of OneAnswer, in the words of the key and as `naming` asks.
auto MakeErrors(const KeyedRead::Asked& key, const RowNaming& naming) {
  return Common::AnswerErrors{
      .Missing =
          [&](const std::u16string& asked) {
            if (naming.Missing)
              return naming.Missing(asked);
            return Error(Code::RowNotFound,
                         Common::Format(Msg::RowNotFound, key.Item, key.Name, asked));
          },
      .Ambiguous =
          [&](const std::u16string& asked, const std::vector<Por::Unit>& rows) {
            std::vector<std::u16string> described;
            for (const Por::Unit& row : rows)
              described.push_back(naming.Describe(row));
            const std::u16string listed = Utils::Join(described);
            if (naming.Ambiguous)
              return naming.Ambiguous(asked, listed);
            return Error(Code::AnswerContradicted,
                         Common::Format(Msg::RowsOfOneKey, key.Item, key.Name, asked, listed));
          },
      .Contradicted = [&](const std::u16string& asked,
                          const Por::Unit& row) { return Contradicted(key, asked, row); }};
}

/// Every row of the report, as it comes. The readers of a key hold each row to it.
void ReadRows(RemoteAccess& target, const Dml::ViewSpec& report,
              const ReportAccess::RowReader& reader, Common::ErrorLocation caller) {
  target.GetReportAccess().ReadReport(report, reader, caller).ThrowIfFailed();
}

/// The first field of `pattern`, at any depth, that selects items by their key: the ID of a row,
/// or a field marked as a key, set to a value or restricted by a condition. Empty if none does.
std::string KeyFieldOf(const Por::Unit& pattern, const std::string& path = {}) {
  if (!pattern.IsComposite())
    return {};
  for (const Por::Property& property : pattern.As<Por::Composite>()) {
    std::string field = path + "." + property.Name;
    if (property.Name == KeyOfARow || property.Value.HasTrait(Por::TraitName::PrimaryKey))
      return field;
    if (std::string inner = KeyFieldOf(property.Value, field); !inner.empty())
      return inner;
  }
  return {};
}

}  // namespace

void ReadEveryRow(RemoteAccess& target, const Dml::ViewSpec& report,
                  const ReportAccess::RowReader& reader, Common::ErrorLocation caller) {
  // A report read for a key is read by the readers that hold its rows to the key, and no row of
  // it is handed over unheld.
  if (report.Pattern) {
    if (const std::string field = KeyFieldOf(*report.Pattern); !field.empty())
      throw std::logic_error("A report read for every row asks for no key, and this one sets " +
                             field + ".");
  }
  ReadRows(target, report, reader, caller);
}

namespace KeyedRead {

std::vector<Por::Unit> RowsOf(RemoteAccess& target, const Dml::ViewSpec& report, const Asked& asked,
                              Common::ErrorLocation caller) {
  std::vector<Por::Unit> rows;
  // The first row of another key ends the report: nothing after it is believed.
  ReadRows(
      target, report,
      [&](const Por::Unit& row) {
        if (asked.KeyOf(row) != asked.Value)
          throw Contradicted(asked, asked.Value, row);
        rows.push_back(row);
      },
      caller);
  return rows;
}

namespace {

/// The refusal of a row that carries none of the values that `held` restricts its key to.
Error NotAmong(const Held& held, const Por::Unit& row) {
  const Asked& key = held.Key;
  const std::u16string answered = key.KeyOf(row).value_or(u"");
  if (held.Values.size() == 1 && held.OnePerValue)
    return Contradicted(key, held.Values.front(), row);
  if (held.Values.size() == 1)
    return Error(Code::AnswerContradicted, Common::Format(Msg::RowOfKeyAsked, key.Item, key.Name,
                                                          held.Values.front(), answered));
  std::vector<std::u16string> quoted;
  for (const std::u16string& value : held.Values)
    quoted.push_back(u"'" + value + u"'");
  return Error(Code::AnswerContradicted, Common::Format(Msg::RowOfNoKeyAsked, key.Item, key.Name,
                                                        Utils::Join(quoted), answered));
}

}  // namespace

std::vector<Por::Unit> RowsHeld(RemoteAccess& target, const Dml::ViewSpec& report,
                                std::span<const Held> holds, const RowNaming& naming,
                                Common::ErrorLocation caller) {
  std::vector<Por::Unit> rows;
  ReadRows(
      target, report, [&](const Por::Unit& row) { rows.push_back(row); }, caller);
  const auto check = [&](const Held& held) {
    const auto errors = MakeErrors(held.Key, naming);
    return Common::AnswerErrors{
        .Missing = errors.Missing,
        .Ambiguous = errors.Ambiguous,
        .Contradicted = [&held](const std::u16string&, const Por::Unit& row) {
          return NotAmong(held, row);
        }};
  };
  const auto keyOf = [](const Held& held) {
    return [&held](const Por::Unit& row) { return held.Key.KeyOf(row).value_or(u""); };
  };
  // A row of a key not asked is no item of the listing, whatever the others are: that is
  // told before any twins.
  for (const Held& held : holds)
    Common::RequireKeyAmong(rows, std::span<const std::u16string>(held.Values), keyOf(held),
                            check(held));
  for (const Held& held : holds) {
    if (held.OnePerValue && !held.Values.empty())
      rows = Common::AtMostOneForEach(std::move(rows), std::span<const std::u16string>(held.Values),
                                      keyOf(held), check(held));
  }
  return rows;
}

Por::Unit RowOf(RemoteAccess& target, const Dml::ViewSpec& report, const Asked& asked,
                const RowNaming& naming, Common::ErrorLocation caller) {
  // Each row is held to the key as it comes.
  return Common::TheOne(RowsOf(target, report, asked, caller), asked.Value,
                        MakeErrors(asked, naming));
}

std::optional<Por::Unit> RowIfAny(RemoteAccess& target, const Dml::ViewSpec& report,
                                  const Asked& asked, const RowNaming& naming,
                                  Common::ErrorLocation caller) {
  return Common::AtMostOne(RowsOf(target, report, asked, caller), asked.Value,
                           MakeErrors(asked, naming).Ambiguous);
}

Por::Unit FoundRowOf(RemoteAccess& target, const Dml::ViewSpec& report, const Asked& asked,
                     const RowNaming& naming, Common::ErrorLocation caller) {
  std::vector<Por::Unit> rows;
  ReadRows(
      target, report,
      [&](const Por::Unit& row) {
        if (asked.KeyOf(row) == asked.Value)
          rows.push_back(row);
      },
      caller);
  return Common::TheOne(std::move(rows), asked.Value, MakeErrors(asked, naming));
}

}  // namespace KeyedRead
}  // namespace CommandLine
