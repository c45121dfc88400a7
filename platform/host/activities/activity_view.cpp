/*
 * Opens a dynamic view of one activity and queues each state it delivers until the follower takes
 * it. The opening snapshot and later changes both go through OnAdded. The follower calls
 * RequestChanges, waits for the descriptor, then calls TakeRows; Mutex guards what the delivering
 * callbacks share with it.
 */
#include "platform/host/activities/activity_view.h"

#include <utility>

#include "core/common/format.h"
#include "enterprise/common/async/synchronizer.h"
#include "messages/host.h"
#include "platform/host/error_codes.h"

namespace Host {

using Common::Error;

namespace {

/// Takes the items with which a view opens for additions to it.
class SnapshotReader final : public Dml::ReportReader {
public:
  explicit SnapshotReader(Dml::SubscriptionReader& changes) : Changes(changes) {}

  void Consume(const Por::Unit& item) override { Changes.OnAdded(item); }

private:
  Dml::SubscriptionReader& Changes;
};

Error MakeTwinsError(const Common::Guid& activity, const std::vector<ActivityRow>& rows) {
  std::u16string names;
  for (const ActivityRow& row : rows)
    names.append(names.empty() ? u"" : u", ").append(u"'" + row.Name + u"'");
  return Error(Code::ActivityContradicted,
               Format(Msg::ActivityShownTwice, activity, rows.size(), names));
}

}  // namespace

ActivityView::ActivityView(Dml::PostOffice& office, const Common::Guid& activity)
  : Activity(activity) {
  const auto spec = Dml::WithFullObjectNotifications(SelectActivity(activity));
  // The cast is made here because the base is private: make_shared could not convert to it.
  const auto snapshot =
      std::make_shared<SnapshotReader>(static_cast<Dml::SubscriptionReader&>(*this));
  const Error failure = Async::Synchronizer().Run([&](Async::ActionHandler& handler) {
    return office.OpenDynamicView(Core::EntryPoint::Here(), spec, snapshot, Changes, handler);
  });
  if (failure)
    throw MakeActivityLostError(activity, failure);
  if (Contradiction)
    throw MakeActivityLostError(activity, Contradiction);
  // Rows of another id were refused above, so zero items means that the view was empty.
  if (Items == 0)
    throw Error(Code::ActivityNotFound, Format(Msg::ActivityNotFound, activity));
  // Twins are no two states of one activity: which of them tells how it ends is anybody's guess.
  if (Rows.size() > 1)
    throw MakeActivityLostError(activity, MakeTwinsError(activity, Rows));
}

// The read calls back into this object, so destruction waits until Completed has cleared Reading.
// The lock is dropped while waiting, since Completed needs it.
ActivityView::~ActivityView() {
  if (Read)
    Read->Cancel();
  for (std::unique_lock lock(Mutex); Reading; lock.lock()) {
    lock.unlock();
    AwaitReadable({ReadEnded.GetDescriptor()});
  }
}

int ActivityView::RequestChanges() {
  std::unique_lock lock(Mutex);
  if (Reading)
    return ReadEnded.GetDescriptor();
  // With something to take already, such as the snapshot's row before the first TakeRows, the bell
  // is rung at once and no read is started.
  if (!Rows.empty() || Failure || Contradiction) {
    ReadEnded.Ring();
    return ReadEnded.GetDescriptor();
  }

  // An old ring is taken first, or the descriptor would be readable before this read ends.
  ReadEnded.TakeRing();
  Reading = true;
  // Callbacks lock Mutex, which is not recursive, so one made from within Read would deadlock if
  // it were still held.
  lock.unlock();
  try {
    Read = Changes->Read(*this, *this);
  } catch (...) {
    // A read that failed to start is completed by hand; otherwise Reading would stay set and the
    // destructor would wait for good.
    Completed(Common::NestCurrentException(Error(Code::UnexpectedFailure)));
  }
  return ReadEnded.GetDescriptor();
}

std::vector<ActivityRow> ActivityView::TakeRows() {
  const std::lock_guard lock(Mutex);
  if (Contradiction)
    throw MakeActivityLostError(Activity, Contradiction);
  // A failure is held back until the queued rows are taken, so a final state that arrived before
  // it is not lost. A contradiction is thrown ahead of any rows.
  if (Rows.empty() && Failure)
    throw MakeActivityLostError(Activity, Failure);
  return std::exchange(Rows, {});
}

void ActivityView::OnAdded(const Por::Unit& item) {
  ActivityRow row(item);
  const std::lock_guard lock(Mutex);
  ++Items;
  if (row.Id != Activity) {
    if (!Contradiction)
      Contradiction = Error(Code::ActivityNotFound, Msg::ActivityNotShown)
                          .SetNested(Error(Code::ActivityContradicted,
                                           Format(Msg::OtherActivityShown, Activity, row.Id)));
    return;
  }
  Rows.push_back(std::move(row));
}

void ActivityView::OnRemoved(const Por::Unit&) {
  const std::lock_guard lock(Mutex);
  Failure = Error(Code::ActivityNotFound, Msg::ActivityRemoved);
}

void ActivityView::Completed(const Error& result) {
  const std::lock_guard lock(Mutex);
  // The first reason stays: a removal noted by OnRemoved is not replaced by the result of the
  // read.
  if (!Failure)
    Failure = result;
  Reading = false;
  ReadEnded.Ring();
}

Error MakeActivityLostError(const Common::Guid& activity, Error cause) {
  return Error(Code::OutcomeUnknown, Format(Msg::ActivityLost, activity))
      .SetNested(std::move(cause));
}

}  // namespace Host
