#pragma once

#include <mutex>
#include <vector>

#include "host/activities/activity_hold.h"
#include "host/activities/activity_row.h"
#include "host/activities/bell.h"
#include "remoting/dml/post_office.h"

namespace Host {

/// Brings the states of one activity from the threads that deliver them to the one that follows it.
class ActivityView final : Dml::SubscriptionReader, Async::ActionHandler {
public:
  /// Throws Code::ActivityNotFound if the view opens empty, and Code::OutcomeUnknown if it cannot
  /// be opened, or if it shows another activity, this one in several rows, or a row that the hold
  /// refuses.
  ActivityView(Dml::PostOffice& office, const ActivityHold& hold);
  ~ActivityView() override;

  /// Asks for changes, unless that has been done. The descriptor is readable when they have come.
  int RequestChanges();

  /// The states since the last call, oldest first; the first call gives at least one. When there
  /// are none and no more can come, it throws Code::OutcomeUnknown. So it does, before any state
  /// that has come, once the service has shown a row of another activity, or one that the hold
  /// refuses: the view selects this one alone, and a service that answers otherwise is believed
  /// about none of its rows.
  std::vector<ActivityRow> TakeRows();

private:
  /// A row that an update adds, changes or removes is of this activity, the old one too: one of
  /// another fails the view (see TakeRows). A new row is held to the whole hold.
  void OnAdded(const Por::Unit& item) override;
  void OnChanged(const Por::Unit& old, const Por::Unit& item) override;
  void OnRemoved(const Por::Unit& old) override;
  /// False, with the contradiction kept, for another activity's id. Under the lock.
  bool IsOwn(const Common::Guid& id);
  void Completed(const Common::Error& result) override;

  const ActivityHold Hold;
  const Bell ReadEnded;
  std::unique_ptr<Dml::Subscription> Changes;
  Async::JobPtr Read;

  std::mutex Mutex;
  bool Reading = false;
  std::vector<ActivityRow> Rows;
  /// Of the items with which the view opened.
  std::size_t Items = 0;
  Common::Error Failure;
  /// Of a row that is not this activity's; it outweighs every state.
  Common::Error Contradiction;
};

/// Code::OutcomeUnknown, which names the activity.
Common::Error MakeActivityLostError(const Common::Guid& activity, Common::Error cause);

/// Reads the activity once, for one that the command has started and leaves running, and holds
/// what the read shows as a view of it is held when it opens: Code::ActivityNotFound for no row,
/// Code::ActivityContradicted for a row of another activity, one that the hold refuses, or twins.
/// Throws that, or the failure of the read, as it is.
void HoldOnce(Dml::PostOffice& office, const ActivityHold& hold);

}  // namespace Host
