#pragma once

#include "remoting/async/job.h"

namespace Gtob::Gxt {

/// The failure itself, without the descriptions that jobs put around it. Whether they do depends on
/// which thread was first, and an exit status must not.
Common::Error GetCause(Common::Error result);

/// Waits for the action's job, and returns the cause of its failure. What the action throws is not
/// caught.
[[nodiscard]] Common::Error RunToEnd(const Async::Action& action);

}  // namespace Gtob::Gxt
