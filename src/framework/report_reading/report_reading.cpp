#include "framework/report_reading/report_reading.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "base/common/format.h"
#include "base/common/one_answer.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/item_ids.h"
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

/// How many values `held` restricts its key to.
std::size_t ValueCount(const Held& held) {
  return held.Guids ? held.Guids->size() : held.Values.size();
}

/// The text of one of them, by its place: a GUID's in its one form.
std::u16string ValueText(const Held& held, std::size_t place) {
  return held.Guids ? Common::GuidToText(held.Guids->InOrder()[place]) : held.Values[place];
}

/// The refusal of a row that carries none of the values that `held` restricts its key to.
Error NotAmong(const Held& held, const Por::Unit& row) {
  const Asked& key = held.Key;
  const std::u16string answered = key.KeyOf(row).value_or(u"");
  const std::size_t count = ValueCount(held);
  if (count == 1 && held.OnePerValue)
    return Contradicted(key, ValueText(held, 0), row);
  if (count == 1)
    return Error(Code::AnswerContradicted, Common::Format(Msg::RowOfKeyAsked, key.Item, key.Name,
                                                          ValueText(held, 0), answered));
  std::vector<std::u16string> quoted;
  for (std::size_t place = 0; place < count; ++place)
    quoted.push_back(u"'" + ValueText(held, place) + u"'");
  return Error(Code::AnswerContradicted, Common::Format(Msg::RowOfNoKeyAsked, key.Item, key.Name,
                                                        Utils::Join(quoted), answered));
}

/// Whether the two texts are one, compared as bytes: a comparison of char16_t texts goes unit by
/// unit, and this one is made for every row of a listing.
bool SameUnits(std::u16string_view one, std::u16string_view other) {
  return one.size() == other.size() &&
         std::memcmp(one.data(), other.data(), one.size() * sizeof(char16_t)) == 0;
}

/// The check of each row of a held read as it comes, against every restriction that has values.
class RowHold {
public:
  RowHold(std::span<const Held> holds, const RowNaming& naming) : Naming(naming) {
    for (const Held& held : holds) {
      if (held.HoldsNothing())
        continue;
      Restriction& restriction = Restrictions.emplace_back(Restriction{.Of = held});
      if (held.OnePerValue)
        restriction.First.resize(ValueCount(held));
      // GUIDs read once need no index of their own, and texts only where they are few.
      if (held.Guids) {
        if (held.Guids->size() <= FewValues) {
          for (const Common::Guid& guid : held.Guids->InOrder())
            restriction.FewTexts.push_back(Common::GuidToText(guid));
        }
        continue;
      }
      for (std::size_t index = 0; index < held.Values.size(); ++index)
        restriction.Index.emplace(held.Values[index], index);
      ReadGuids(restriction);
    }
  }

  /// Throws the refusal of a row that does not hold.
  void Check(const Por::Unit& row) {
    // A row of a key not asked is no item of the listing, whatever the others are: that is
    // told before any twins.
    for (Restriction& restriction : Restrictions) {
      const std::optional<std::size_t> found = Place(restriction, row);
      if (!found)
        throw NotAmong(restriction.Of, row);
      restriction.Found = *found;
    }
    for (Restriction& restriction : Restrictions) {
      if (!restriction.Of.OnePerValue)
        continue;
      std::optional<std::u16string>& first = restriction.First[restriction.Found];
      if (first)
        throw Twins(restriction, *first, row);
      first = Naming.Describe(row);
    }
  }

private:
  struct Restriction {
    const Held& Of;
    /// Each value's place among the values.
    std::unordered_map<std::u16string_view, std::size_t> Index = {};
    /// Of a few GUIDs read once, their texts, in their order.
    std::vector<std::u16string> FewTexts = {};
    /// Where the key is read as a GUID and every value is one: each value's GUID and place,
    /// in the order of the GUIDs.
    std::vector<std::pair<Common::Guid, std::size_t>> Guids = {};
    /// Of a OneRowEach: how the row of each value that has come is described.
    std::vector<std::optional<std::u16string>> First = {};
    /// The place of the value of the row in hand.
    std::size_t Found = 0;
  };

  /// So many values are compared with a row's id one by one, before it is read as a GUID.
  static constexpr std::size_t FewValues = 4;

  /// A restriction of a key read as a GUID, to values that are all GUIDs, is decided by the
  /// GUIDs alone: an id that is no GUID is none of them, as its text is none of theirs.
  static void ReadGuids(Restriction& restriction) {
    if (!restriction.Of.Key.GuidOf && !restriction.Of.Key.IdOf)
      return;
    std::vector<std::pair<Common::Guid, std::size_t>> guids;
    for (std::size_t index = 0; index < restriction.Of.Values.size(); ++index) {
      const std::optional<Common::Guid> guid = Common::ReadGuidText(restriction.Of.Values[index]);
      if (!guid || Common::GuidToText(*guid) != restriction.Of.Values[index])
        return;
      guids.emplace_back(*guid, index);
    }
    std::ranges::sort(guids);
    restriction.Guids = std::move(guids);
  }

  /// The place among the values of the one that the row carries; nothing for a row of another
  /// key, or of none.
  static std::optional<std::size_t> Place(const Restriction& restriction, const Por::Unit& row) {
    if (const GuidsAsked* guids = restriction.Of.Guids) {
      const Asked& key = restriction.Of.Key;
      std::optional<Common::Guid> guid;
      if (key.IdOf) {
        const std::optional<std::u16string_view> id = key.IdOf(row);
        if (!id)
          return std::nullopt;
        // As below: of a few, the text that the service mostly writes tells which.
        for (std::size_t index = 0; index < restriction.FewTexts.size(); ++index) {
          if (SameUnits(*id, restriction.FewTexts[index]))
            return index;
        }
        guid = ItemGuidOf(*id);
      } else {
        guid = key.GuidOf(row);
      }
      return guid ? guids->Find(*guid) : std::nullopt;
    }
    if (!restriction.Guids.empty()) {
      std::optional<Common::Guid> guid;
      if (const Asked& key = restriction.Of.Key; key.IdOf) {
        const std::optional<std::u16string_view> id = key.IdOf(row);
        if (!id)
          return std::nullopt;
        // A service mostly writes an id as it was asked: of a few, its text alone tells which.
        const std::vector<std::u16string>& values = restriction.Of.Values;
        if (values.size() <= FewValues) {
          for (std::size_t index = 0; index < values.size(); ++index) {
            if (SameUnits(*id, values[index]))
              return index;
          }
        }
        guid = ItemGuidOf(*id);
      } else {
        guid = key.GuidOf(row);
      }
      if (!guid)
        return std::nullopt;
      const auto found = std::ranges::lower_bound(restriction.Guids, *guid, {},
                                                  &std::pair<Common::Guid, std::size_t>::first);
      if (found == restriction.Guids.end() || found->first != *guid)
        return std::nullopt;
      return found->second;
    }
    const std::optional<std::u16string> key = restriction.Of.Key.KeyOf(row);
    const auto found = restriction.Index.find(key ? std::u16string_view(*key) : u"");
    if (found == restriction.Index.end())
      return std::nullopt;
    return found->second;
  }

  Error Twins(const Restriction& restriction, const std::u16string& first,
              const Por::Unit& row) const {
    const Asked& key = restriction.Of.Key;
    const std::u16string asked = ValueText(restriction.Of, restriction.Found);
    const std::u16string listed = Utils::Join(std::vector{first, Naming.Describe(row)});
    if (Naming.Ambiguous)
      return Naming.Ambiguous(asked, listed);
    return Error(Code::AnswerContradicted,
                 Common::Format(Msg::RowsOfOneKey, key.Item, key.Name, asked, listed));
  }

  const RowNaming& Naming;
  std::vector<Restriction> Restrictions;
};

}  // namespace

void RowsHeld(RemoteAccess& target, const Dml::ViewSpec& report, std::span<const Held> holds,
              const RowNaming& naming, const ReportAccess::RowReader& reader,
              Common::ErrorLocation caller) {
  RowHold hold(holds, naming);
  // A refusal thrown here ends the report: the rest of it is given up unread.
  ReadRows(
      target, report,
      [&](const Por::Unit& row) {
        hold.Check(row);
        reader(row);
      },
      caller);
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
