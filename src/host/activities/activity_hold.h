#pragma once

#include <cstdint>
#include <optional>

#include "base/common/error.h"
#include "host/activities/activity_row.h"

namespace Host {

/// What every row of an activity that a command follows is held to: the activity asked, and, for
/// one that the command has started, that command's start. A service that names as the result of
/// the work asked an activity that began or ended before the work was asked for, or a run of
/// another task, points at somebody else's work; its outcome says nothing of this command's.
struct ActivityHold {
  Common::Guid Activity;
  /// When the command asked for the work, in seconds since 1970; none for an activity that was
  /// started before the command, as one that a command waits for.
  std::optional<std::int64_t> AskedAt;
  /// The task whose run the activity is; none for the work of a command message, which the row
  /// does not name.
  std::optional<Common::Guid> Task;
};

/// Seconds since 1970, as the rows of activities count them.
std::int64_t SecondsNow();

/// Success for a row that is the activity held, else Code::ActivityContradicted naming it and what
/// it contradicts. A time or task that the row does not tell holds nothing.
Common::Error Refuse(const ActivityHold& hold, const ActivityRow& row);

}  // namespace Host
