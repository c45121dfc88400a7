#include "host/activities/activity_view.h"

#include <algorithm>
#include <utility>

#include "base/common/format.h"
#include "base/common/number_text.h"
#include "framework/utils/time_text.h"
#include "host/error_codes.h"
#include "messages/host.h"
#include "remoting/async/synchronizer.h"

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

/// What a row tells of how the activity stands.
std::u16string StateOf(const ActivityRow& row) {
  if (!row.Completed)
    return u"running";
  if (!row.Result)
    return u"ended";
  return *row.Result ? u"failed with " + Common::ToHexText(row.Result->GetCode()) : u"succeeded";
}

/// The rows as a message names them: each by its name and its state, and by whatever else sets
/// the rows apart (the start, the progress, the message), for twins have one id.
std::u16string NameRows(const std::vector<ActivityRow>& rows) {
  using Part = std::u16string (*)(const ActivityRow&);
  const Part others[] = {
      [](const ActivityRow& row) {
        return row.StartTime ? u"started " + CommandLine::Utils::FormatDateTime(row.StartTime)
                             : u"not started";
      },
      [](const ActivityRow& row) {
        return row.Percent ? Common::ToDecimalText(*row.Percent) + u"%" : u"no progress";
      },
      [](const ActivityRow& row) { return u"'" + row.Message + u"'"; }};
  std::vector<Part> telling{StateOf};
  for (const Part part : others) {
    if (std::ranges::any_of(
            rows, [&](const ActivityRow& row) { return part(row) != part(rows.front()); }))
      telling.push_back(part);
  }
  std::u16string names;
  for (const ActivityRow& row : rows) {
    names.append(names.empty() ? u"" : u", ");
    if (!row.Name.empty())
      names.append(u"'" + row.Name + u"' ");
    std::u16string told;
    for (const Part part : telling)
      told.append(told.empty() ? u"" : u", ").append(part(row));
    names.append(u"(" + told + u")");
  }
  return names;
}

Error MakeTwinsError(const Common::Guid& activity, const std::vector<ActivityRow>& rows) {
  return Error(Code::ActivityContradicted,
               Format(Msg::ActivityShownTwice, activity, rows.size(), NameRows(rows)));
}

}  // namespace

ActivityView::ActivityView(Dml::PostOffice& office, const ActivityHold& hold) : Hold(hold) {
  const Common::Guid& activity = Hold.Activity;
  const auto spec = Dml::WithFullObjectNotifications(SelectActivity(activity));
  const auto snapshot =
      std::make_shared<SnapshotReader>(static_cast<Dml::SubscriptionReader&>(*this));
  const Error failure = Async::Synchronizer().Run([&](Async::ActionHandler& handler) {
    return office.OpenDynamicView(Core::EntryPoint::Here(), spec, snapshot, Changes, handler);
  });
  if (failure)
    throw MakeActivityLostError(activity, failure);
  if (Contradiction)
    throw MakeActivityLostError(activity, Contradiction);
  if (Items == 0)
    throw Error(Code::ActivityNotFound, Format(Msg::ActivityNotFound, activity));
  // Twins are no two states of one activity: which of them tells how it ends is anybody's guess.
  if (Rows.size() > 1)
    throw MakeActivityLostError(activity, MakeTwinsError(activity, Rows));
}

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
  if (!Rows.empty() || Failure || Contradiction) {
    ReadEnded.Ring();
    return ReadEnded.GetDescriptor();
  }

  ReadEnded.TakeRing();
  Reading = true;
  lock.unlock();
  try {
    Read = Changes->Read(*this, *this);
  } catch (...) {
    Completed(Common::NestCurrentException(Error(Code::UnexpectedFailure)));
  }
  return ReadEnded.GetDescriptor();
}

std::vector<ActivityRow> ActivityView::TakeRows() {
  const std::lock_guard lock(Mutex);
  if (Contradiction)
    throw MakeActivityLostError(Hold.Activity, Contradiction);
  if (Rows.empty() && Failure)
    throw MakeActivityLostError(Hold.Activity, Failure);
  return std::exchange(Rows, {});
}

bool ActivityView::IsOwn(const Common::Guid& id) {
  if (id == Hold.Activity)
    return true;
  if (!Contradiction)
    Contradiction = Error(Code::ActivityNotFound, Msg::ActivityNotShown)
                        .SetNested(Error(Code::ActivityContradicted,
                                         Format(Msg::OtherActivityShown, Hold.Activity, id)));
  return false;
}

void ActivityView::OnAdded(const Por::Unit& item) {
  ActivityRow row(item);
  const std::lock_guard lock(Mutex);
  ++Items;
  if (!IsOwn(row.Id))
    return;
  if (Error refusal = Refuse(Hold, row)) {
    if (!Contradiction)
      Contradiction = std::move(refusal);
    return;
  }
  Rows.push_back(std::move(row));
}

void ActivityView::OnChanged(const Por::Unit& old, const Por::Unit& item) {
  if (const std::optional<Common::Guid> id = Tol::History::Plain::ActivityView(old).ID()) {
    const std::lock_guard lock(Mutex);
    if (!IsOwn(*id))
      return;
  }
  OnAdded(item);
}

void ActivityView::OnRemoved(const Por::Unit& old) {
  const std::optional<Common::Guid> id = Tol::History::Plain::ActivityView(old).ID();
  const std::lock_guard lock(Mutex);
  // The removal of another activity's row says nothing of this one, but that the service
  // contradicts itself.
  if (!id || IsOwn(*id))
    Failure = Error(Code::ActivityNotFound, Msg::ActivityRemoved);
}

void ActivityView::Completed(const Error& result) {
  const std::lock_guard lock(Mutex);
  if (!Failure)
    Failure = result;
  Reading = false;
  ReadEnded.Ring();
}

void HoldOnce(Dml::PostOffice& office, const ActivityHold& hold) {
  std::vector<ActivityRow> rows;
  for (const Por::SharedUnit& item : Dml::ReadWholeView(office, SelectActivity(hold.Activity))) {
    ActivityRow row(*item);
    if (row.Id != hold.Activity)
      throw Error(Code::ActivityContradicted,
                  Format(Msg::OtherActivityShown, hold.Activity, row.Id));
    Refuse(hold, row).ThrowIfFailed();
    rows.push_back(std::move(row));
  }
  if (rows.empty())
    throw Error(Code::ActivityNotFound, Format(Msg::ActivityNotFound, hold.Activity));
  if (rows.size() > 1)
    throw MakeTwinsError(hold.Activity, rows);
}

Error MakeActivityLostError(const Common::Guid& activity, Error cause) {
  return Error(Code::OutcomeUnknown, Format(Msg::ActivityLost, activity))
      .SetNested(std::move(cause));
}

}  // namespace Host
