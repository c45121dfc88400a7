#include "framework/report_reading/report_reading.h"

#include <algorithm>
#include <cstring>
#include <limits>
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
/// Each restriction decides a row in the one way that its key and its values allow, chosen once,
/// for it decides every row of a listing.
class RowHold {
public:
  RowHold(std::span<const Held> holds, const RowNaming& naming) : Naming(naming) {
    // Never grown, so that what a restriction points to within itself stays where it is.
    Restrictions.reserve(holds.size());
    for (const Held& held : holds) {
      if (held.HoldsNothing())
        continue;
      Restriction& restriction = Restrictions.emplace_back(held);
      if (held.OnePerValue) {
        restriction.First.resize(ValueCount(held));
        AnyOnePerValue = true;
      }
    }
  }

  /// Throws the refusal of a row that does not hold.
  void Check(const Por::Unit& row) {
    // A row of a key not asked is no item of the listing, whatever the others are: that is
    // told before any twins.
    for (Restriction& restriction : Restrictions) {
      restriction.Found = Place(restriction, row);
      if (restriction.Found == None)
        throw NotAmong(restriction.Of, row);
    }
    if (!AnyOnePerValue)
      return;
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
  /// The place of a row whose key is none of the values.
  static constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
  /// So many values are compared with a row's id one by one, before it is read as a GUID.
  static constexpr std::size_t FewValues = 4;

  /// How a restriction decides a row: by its id, as it stands and else as a GUID; by its key
  /// read as a GUID; or by the text of its key.
  enum Way { ById, ByGuid, ByText };

  struct Restriction {
    explicit Restriction(const Held& held) : Of(held) {
      const Asked& key = held.Key;
      if (held.Guids) {
        Guids = held.Guids;
        // An id is compared as its text first, and so that text is made once.
        if (key.IdOf && held.Guids->size() <= FewValues) {
          for (const Common::Guid& guid : held.Guids->InOrder())
            TextsOfGuids.push_back(Common::GuidToText(guid));
          FewTexts.assign(TextsOfGuids.begin(), TextsOfGuids.end());
        }
      } else if ((key.GuidOf || key.IdOf) && ReadGuids()) {
        Guids = &*OwnGuids;
        if (key.IdOf && held.Values.size() <= FewValues)
          FewTexts.assign(held.Values.begin(), held.Values.end());
      } else {
        for (std::size_t index = 0; index < held.Values.size(); ++index)
          Index.emplace(held.Values[index], index);
        Decided = ByText;
        return;
      }
      Decided = key.IdOf ? ById : ByGuid;
    }

    /// A restriction of a key read as a GUID, to values that are all GUIDs, is decided by the
    /// GUIDs alone: an id that is no GUID is none of them, as its text is none of theirs. The
    /// values are each once, and so are their GUIDs, each at the place of its text.
    bool ReadGuids() {
      std::vector<Common::Guid> guids;
      for (const std::u16string& value : Of.Values) {
        const std::optional<Common::Guid> guid = Common::ReadGuidText(value);
        if (!guid || Common::GuidToText(*guid) != value)
          return false;
        guids.push_back(*guid);
      }
      OwnGuids.emplace(guids);
      return true;
    }

    const Held& Of;
    /// How a row is decided.
    Way Decided = ByText;
    /// Where the key is read as a GUID and every value is one: the values' GUIDs, whose places
    /// are those of the values; the held's own, or those read here from its texts.
    const GuidsAsked* Guids = nullptr;
    std::optional<GuidsAsked> OwnGuids;
    /// Of a few values of an id, the texts that a service mostly writes, in their order.
    std::vector<std::u16string> TextsOfGuids;
    std::vector<std::u16string_view> FewTexts;
    /// Else each value's place among the values.
    std::unordered_map<std::u16string_view, std::size_t> Index;
    /// Of a OneRowEach: how the row of each value that has come is described.
    std::vector<std::optional<std::u16string>> First;
    /// The place of the value of the row in hand.
    std::size_t Found = 0;
  };

  /// The place among the values of the one that the row carries, or None.
  static std::size_t Place(const Restriction& restriction, const Por::Unit& row) {
    switch (restriction.Decided) {
      case ById:
        return PlaceOfId(restriction, row);
      case ByGuid:
        return PlaceOfGuid(restriction, row);
      case ByText:
        break;
    }
    return PlaceOfText(restriction, row);
  }

  static std::size_t PlaceAmongGuids(const Restriction& restriction,
                                     const std::optional<Common::Guid>& guid) {
    if (!guid)
      return None;
    return restriction.Guids->Find(*guid).value_or(None);
  }

  static std::size_t PlaceOfGuid(const Restriction& restriction, const Por::Unit& row) {
    return PlaceAmongGuids(restriction, restriction.Of.Key.GuidOf(row));
  }

  static std::size_t PlaceOfId(const Restriction& restriction, const Por::Unit& row) {
    const std::optional<std::u16string_view> id = restriction.Of.Key.IdOf(row);
    if (!id)
      return None;
    // A service mostly writes an id as it was asked: of a few, its text alone tells which.
    for (std::size_t index = 0; index < restriction.FewTexts.size(); ++index) {
      if (SameUnits(*id, restriction.FewTexts[index]))
        return index;
    }
    return PlaceAmongGuids(restriction, ItemGuidOf(*id));
  }

  static std::size_t PlaceOfText(const Restriction& restriction, const Por::Unit& row) {
    const std::optional<std::u16string> key = restriction.Of.Key.KeyOf(row);
    const auto found = restriction.Index.find(key ? std::u16string_view(*key) : u"");
    return found == restriction.Index.end() ? None : found->second;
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
  /// Whether a restriction allows one row for each value, which asks for more of each row.
  bool AnyOnePerValue = false;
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
