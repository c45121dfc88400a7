#pragma once

#include <optional>

#include "base/common/error.h"
#include "base/common/shown_text.h"
#include "data/por/unit.h"
#include "host/activities/activity_row.h"

namespace Host {

/// What every row of an activity that a command follows is held to: the activity asked, and, for
/// one that the command has started, what it sent to start it, which the row carries back. A
/// service that names as the result of the work asked the activity of somebody else's work, or of
/// work done earlier, names a row that carries another argument or another task; its outcome says
/// nothing of this command's. No clock decides it: a service's clock is not ours.
struct ActivityHold {
  Common::Guid Activity;
  /// The task whose run the activity is: the row must name it.
  std::optional<Common::Guid> Task;
  /// For the work of a command message, the argument that it carried, masked (see HeldArgument):
  /// the row must carry that argument.
  std::optional<Por::Unit> Argument;
  /// The line of the run that follows the activity, where the argument is its: a refusal quotes
  /// the values that differ as it quotes a service's text, for the row may echo a secret of the
  /// line, and the argument sent carries values as typed.
  const Common::ShownLine* Line = nullptr;
};

/// The argument as it is compared: a secret in it may stand as anything, for a service may keep
/// passwords out of the history of its activities.
Por::Unit HeldArgument(const Por::Unit* argument);

/// Success for a row that is the activity held, else Code::ActivityContradicted naming it and what
/// it contradicts.
Common::Error Refuse(const ActivityHold& hold, const ActivityRow& row);

}  // namespace Host
