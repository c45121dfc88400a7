#pragma once

#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "data/por/constraints.h"
#include "data/por/unit.h"
#include "framework/options/trivial_option.h"
#include "framework/report_reading/guids_asked.h"
#include "framework/utils/item_ids.h"

// The "--filter_..." options that the service applies. A listing gives them as a table:
//
//     constexpr QueryFilter Filters[] = {
//         {"filter_state", ".Statistics.State", ValueIn<std::uint32_t, StringToTaskState>},
//         {"filter_user", ".Statistics.Owner.Name", ValueIn<std::u16string, KeepOptionText>},
//     };

namespace CommandLine {

/// The values by which a filter restricts the rows, for a listing that holds its rows to a filter
/// of their keys: none for one that lets every row pass.
struct FilterValues {
  /// As given; none of a filter of GUIDs, whose values are in Guids.
  std::vector<std::u16string> Texts;
  /// Of a filter of GUIDs (GuidsIn, GuidTextIn): each GUID once, read once for both the condition
  /// and the hold.
  GuidsAsked Guids;
};

struct QueryFilter {
  std::string_view Option;
  /// The property that it restricts, as a path from the pattern's root.
  std::string_view Path;
  /// Gives nothing when the option lets every row pass. A filter of GUIDs leaves in `values` the
  /// GUIDs that it has read.
  std::optional<Por::ValueConstraint> (*MakeConstraint)(const TextListOption& option,
                                                        FilterValues& values);
};

/// Reads the filters' options, then writes their conditions into the pattern, in the table's order.
/// Returns, in that order too, the values by which each filter restricts the rows.
std::vector<FilterValues> ApplyQueryFilters(OptionSource& source,
                                            std::span<const QueryFilter> filters,
                                            Por::Unit& pattern);

/// The values of a filter; none if the option is absent or its first value is "all", in any letter
/// case. Throws Code::EmptyValue for an option without values.
std::span<const Common::TypedText> GetRestrictingValues(const TextListOption& option);

/// Hands `take` each of those, with what the line shows of it. Its error is thrown nested in
/// Code::UnknownFilterValue.
void ForEachFilterValue(
    const TextListOption& option,
    const std::function<void(std::u16string_view, const Common::ShownOnAsking&)>& take);

/// The condition that a property has one of the option's values. `Convert` throws for a text that
/// is no value, as a converter of an option does (ConverterTo).
template <Por::ValueType T, auto Convert>
requires ConverterTo<Convert, T> std::optional<Por::ValueConstraint> ValueIn(
    const TextListOption& option) {
  std::set<T> values;
  ForEachFilterValue(option, [&](std::u16string_view text, const Common::ShownOnAsking& shown) {
    values.insert(ConvertOptionText<Convert>(text, shown));
  });
  if (values.empty())
    return std::nullopt;
  return Por::MakeValueInConstraint(values);
}

/// The same, as a row of a table of filters.
template <Por::ValueType T, auto Convert>
requires ConverterTo<Convert, T> std::optional<Por::ValueConstraint> ValueIn(
    const TextListOption& option, FilterValues&) {
  return ValueIn<T, Convert>(option);
}

/// The texts by which a service that compares ids as texts finds the item of a GUID, however it
/// writes it: the GUID's text in upper case and in lower case. `text` is read as ItemGuidKey
/// reads it, and refused as it refuses it.
std::set<std::u16string> GuidSpellings(std::u16string_view text);

/// The condition that a property that holds a GUID is one of the option's, read as Common::ToGuid
/// reads them, and sent in ascending order, each once. A value that is no GUID is refused as
/// Code::UnknownFilterValue, naming the option, with the error of Common::ToGuid within.
std::optional<Por::ValueConstraint> GuidsIn(const TextListOption& option, FilterValues& values);

/// The condition that a property that holds an id as text is one of the option's GUIDs, read as
/// ItemGuidKey reads them, each asked in both of its spellings: the texts sent in their order,
/// each once. A value that is no GUID is refused as Code::UnknownFilterValue, naming the option.
std::optional<Por::ValueConstraint> GuidTextIn(const TextListOption& option, FilterValues& values);

/// The keys (ItemGuidKey) of the GUIDs that such a filter restricts the rows to, each once.
std::vector<std::u16string> GuidKeys(std::span<const std::u16string> values);

/// A row read for the key of an id that it holds as text, as ItemIdKey gives it, so that the rows
/// of a filter of GUIDs are held to the GUIDs asked whatever the letter case or braces that the
/// service writes them in:
///
///     constexpr ReportKey<IdKeyView<MediaView, &MediaView::PoolID>, std::u16string> TapeByPool{
///         Media::PoolIDKey(), &IdKeyView<MediaView, &MediaView::PoolID>::Key, ...};
template <class View, auto Field>
class IdKeyView {
public:
  explicit IdKeyView(const Por::Unit& row) : Row(row) {}

  std::optional<std::u16string> Key() const {
    const std::optional<std::u16string_view> id = Id();
    return id ? std::optional(ItemIdKey(*id)) : std::nullopt;
  }

  /// The id as the row holds it, which a held read compares without a copy.
  std::optional<std::u16string_view> Id() const { return (View(Row).*Field)(); }

private:
  const Por::Unit& Row;
};

}  // namespace CommandLine
