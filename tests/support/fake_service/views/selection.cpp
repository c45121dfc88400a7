/*
 * Decides which rows a view gets and in what form. SelectCounting takes the requested counts out
 * of the pattern, filters the rest through IsSelected and adds the counts to copies of the
 * matching rows; Arrange then sorts and cuts the result. Nothing is kept between calls, and the
 * rows passed in are shared units that stay unchanged.
 */
#include "tests/support/fake_service/views/selection.h"

#include <algorithm>

#include "data/por/compare.h"
#include "data/por/constraints.h"
#include "data/por/unit_match.h"

namespace Fake {
namespace {

/// The field of the row that the sort key leads to; null if the row lacks it.
const Por::Unit* FindField(const Por::Unit* row, const Por::Unit& key) {
  // A key is a nested composite of which the first property is followed at each level: {"Info":
  // {"Name": nil}} leads to the Name within the row's Info. An empty composite or any other value
  // ends the path.
  const auto* steps = key.AsIf<Por::Composite>();
  if (!row || !steps || steps->empty())
    return row;
  const auto& [name, rest] = *steps->begin();
  return row->IsComposite() ? FindField(row->FindProperty(name), rest) : nullptr;
}

bool ComesBefore(const Por::Unit& left, const Por::Unit& right, const Por::Array& keys) {
  for (const Por::Unit& key : keys) {
    const Por::Unit* first = FindField(&left, key);
    const Por::Unit* second = FindField(&right, key);
    // A row that lacks the field sorts ahead of one that has it: with the field on the left alone,
    // the order is 1 - 0 = 1, so left does not come first. If both lack it, the next key decides.
    const int order = first && second ? Por::Util::CompareValueOrder(*first, *second)
                                      : (first != nullptr) - (second != nullptr);
    if (order != 0)
      return order < 0;
  }
  // Equal rows must give false in both directions, as the sort requires a strict order.
  return false;
}

/// The pattern with the row's ID wherever it stands for one.
Por::Unit ForRow(Por::Unit pattern, const Por::Unit& id) {
  if (pattern.HasTrait(Por::Condition::ObjectIDPlaceholder))
    return id;
  // Descends through composites alone; a placeholder inside an array stays as it is.
  if (auto* properties = pattern.AsIf<Por::Composite>())
    properties->ForEach(
        [&](const auto&, Por::Unit& value) { value = ForRow(std::move(value), id); });
  return pattern;
}

}  // namespace

Dml::Snapshot SelectCounting(const Dml::Snapshot& rows, const Dml::Snapshot& all,
                             const Dml::ViewSpec& spec) {
  std::vector<std::pair<std::string, Por::Unit>> counts;
  Dml::ViewSpec matching = spec;
  if (spec.Pattern && spec.Pattern->IsComposite()) {
    Por::Unit pattern = *spec.Pattern;
    for (const auto& [name, value] : spec.Pattern->As<Por::Composite>()) {
      if (const Por::Unit* counted = value.FindTrait(Por::Condition::Count)) {
        counts.emplace_back(name, *counted);
        // Deleted from the copy, while the loop walks the original. The property asks for a number
        // and must not act as a condition on the row.
        pattern.DeleteProperty(name);
      }
    }
    matching.Pattern = Por::Share(std::move(pattern));
  }
  Dml::Snapshot selected;
  for (const Por::SharedUnit& row : rows) {
    if (!IsSelected(row, matching))
      continue;
    if (counts.empty()) {
      selected.push_back(row);
      continue;
    }
    // A copy, since the counts belong to this view's answer and the row is shared.
    Por::Unit counted = *row;
    // Its value alone: the row's key traits are no condition on the rows counted.
    const Por::Unit* key = row->Find("ID");
    const Por::Unit id =
        key && key->Is<std::u16string>() ? Por::Unit(key->As<std::u16string>()) : Por::Unit();
    for (const auto& [name, pattern] : counts) {
      const Por::Unit wanted = ForRow(pattern, id);
      // Counts among `all`, not among the selected rows. If three records match the pattern with
      // this row's ID filled in, the property becomes 3; with no match it is 0, not absent.
      counted.AddProperty(name, std::uint64_t(std::ranges::count_if(all, [&](const auto& other) {
                            return other && Por::Util::MatchPattern(*other, wanted);
                          })));
    }
    selected.push_back(Por::Share(std::move(counted)));
  }
  return selected;
}

bool IsSelected(const Por::SharedUnit& row, const Dml::ViewSpec& spec) {
  return row && (!spec.Pattern || Por::Util::MatchPattern(*row, *spec.Pattern));
}

void Arrange(Dml::Snapshot& rows, const Dml::ViewSpec& spec) {
  if (!spec.Options)
    return;
  if (const auto keys = spec.Options->GetOptional<Por::Array>(Dml::Option::Sorting)) {
    // Stable, so that rows with equal keys keep the order in which they came. Both sides are
    // dereferenced, hence no null row may get here.
    std::ranges::stable_sort(rows, [&](const Por::SharedUnit& left, const Por::SharedUnit& right) {
      return ComesBefore(*left, *right, *keys);
    });
  }
  // Cut after sorting, so the first rows by key remain. The minimum keeps resize from padding with
  // null rows: three rows under a limit of 10 stay three.
  const std::uint32_t limit = spec.Options->GetOr(Dml::Option::Limit, Dml::NoLimit);
  rows.resize(std::min<std::size_t>(rows.size(), limit));
}

}  // namespace Fake
