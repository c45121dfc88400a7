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

/// Throws only when the machine or the resource is a value of the wrong kind.
ActivityItem MakeActivityItem(const Tol::History::Plain::ActivityView& row, Common::TimeKind clock);

}  // namespace CommandLine
