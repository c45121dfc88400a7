#pragma once

#include <string>
#include <vector>

#include "base/common/time/date_time.h"
#include "types/activity_history.h"

namespace CommandLine {

/// What the list shows of an activity: a text for each of its columns, in their order. A text is
/// empty when the row does not tell it.
class ActivityItem {
public:
  enum Field : std::size_t {
    Name,
    Machine,
    State,
    Progress,
    StartTime,
    ElapsedTime,
    /// Of the whole activity, not of what is left.
    EstimatedTime,
    Guid,
    /// What it works on: its sources, or the virtual machine that it restores.
    Resource,
    Result,
    FieldCount
  };

  std::u16string& operator[](Field field) { return Texts[field]; }
  const std::u16string& operator[](Field field) const { return Texts[field]; }

  /// Trades the texts for those of `cells`, of which there must be FieldCount, so that a table's
  /// row takes them whole and both keep their room for the next row.
  void SwapTexts(std::vector<std::u16string>& cells) { Texts.swap(cells); }

private:
  std::vector<std::u16string> Texts = std::vector<std::u16string>(FieldCount);
};

/// Fills in the item, all of whose texts it replaces; they keep their room from one row to the
/// next. Throws only when the machine or the resource is a value of the wrong kind.
void MakeActivityItem(const Tol::History::Plain::ActivityView& row, Common::TimeKind clock,
                      ActivityItem& item);

}  // namespace CommandLine
