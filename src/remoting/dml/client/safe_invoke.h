// Calling the caller's readers and handlers. A Common::Error that one of them throws is traced, and
// the delivery goes on.

#pragma once

#include "remoting/async/job.h"
#include "remoting/dml/reader/report_reader.h"
#include "remoting/dml/reader/subscription_reader.h"
#include "remoting/dml/view_update.h"

namespace Dml {

/// A reply is read only as far as its first damaged unit, which is left null. These fail for such a
/// reply, so that a part is not taken for the whole. Deliver nothing that has not passed them.
Common::Error CheckSnapshot(const Snapshot& snapshot);
Common::Error CheckUpdates(const ViewUpdates& updates);

void SafeDeliverSnapshot(const Snapshot& snapshot, ReportReader& reader);
void SafeDeliverUpdates(const ViewUpdates& updates, SubscriptionReader& reader);
void SafeComplete(const Common::Error& result, Async::ActionHandler& handler);

}  // namespace Dml
