#pragma once

#include <mutex>
#include <vector>

#include "enterprise/common/dml/post_office.h"
#include "platform/host/activities/activity_row.h"
#include "platform/host/activities/bell.h"

namespace Host {

/// Brings the states of one activity from the threads that deliver them to the one that follows it.
class ActivityView final : Dml::SubscriptionReader, Async::ActionHandler {
public:
  /// Throws Code::ActivityNotFound, or Code::OutcomeUnknown if the view cannot be opened.
  ActivityView(Dml::PostOffice& office, const Common::Guid& activity);
  ~ActivityView() override;

  /// Asks for changes, unless that has been done. The descriptor is readable when they have come.
  int RequestChanges();

  /// The states since the last call, oldest first; the first call gives at least one. When there
  /// are none and no more can come, it throws Code::OutcomeUnknown.
  std::vector<ActivityRow> TakeRows();

private:
  void OnAdded(const Por::Unit& item) override;
  void OnChanged(const Por::Unit&, const Por::Unit& item) override { OnAdded(item); }
  void OnRemoved(const Por::Unit&) override;
  void Completed(const Common::Error& result) override;

  const Common::Guid Activity;
  const Bell ReadEnded;
  std::unique_ptr<Dml::Subscription> Changes;
  Async::JobPtr Read;

  std::mutex Mutex;
  bool Reading = false;
  std::vector<ActivityRow> Rows;
  Common::Error Failure;
};

/// Code::OutcomeUnknown, which names the activity.
Common::Error MakeActivityLostError(const Common::Guid& activity, Common::Error cause);

}  // namespace Host
