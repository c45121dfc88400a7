#pragma once

#include <string>

#include "core/common/time/date_time.h"
#include "types/activity_history.h"

namespace CommandLine {

/// What the list shows of an activity. A text is empty when the row does not tell it.
struct ActivityItem {
  std::u16string Name;
  std::u16string Machine;
  std::u16string State;
  std::u16string Progress;
  std::u16string StartTime;
  std::u16string ElapsedTime;
  /// Of the whole activity, not of what is left.
  std::u16string EstimatedTime;
  std::u16string Guid;
  /// What it works on: its sources, or the virtual machine that it restores.
  std::u16string Resource;
  std::u16string Result;
};

/// Fills in the item, all of whose texts it replaces; they keep their room from one row to the
/// next. Throws only when the machine or the resource is a value of the wrong kind.
void MakeActivityItem(const Tol::History::Plain::ActivityView& row, Common::TimeKind clock,
                      ActivityItem& item);

}  // namespace CommandLine
