/*
 * Keeps the open views and the queues in which their updates wait. A reader is either a
 * subscription, whose queue many channels share, or a view read by itself, which owns the queue of
 * its own number. Updates of both kinds pass through Post into the reader's queue, and Take
 * empties it. A channel's creation, failure and removal travel as updates in that queue, while the
 * failure of a view read by itself lies beside the queue and is thrown once it is empty.
 */
#include "tests/support/fake_service/views/open_views.h"

#include <algorithm>
#include <utility>

#include "tests/support/fake_service/server/error_codes.h"
#include "tests/support/fake_service/views/selection.h"

namespace Fake {
namespace {

using Common::Error;

template <class Table>
auto& Find(Table& table, OpenViews::Id id) {
  const auto found = table.find(id);
  if (found == table.end())
    throw Error(Code::NoSuchView, "There is no view or subscription " + std::to_string(id) + '.');
  return found->second;
}

}  // namespace

OpenViews::Id OpenViews::Subscribe() {
  Queues.try_emplace(++LastId);
  return LastId;
}

// Find is called for its exception on an unknown number. The subscription's channels go with it,
// without a removal notice, as nobody is left to read one.
void OpenViews::Unsubscribe(Id subscriber) {
  Find(Queues, subscriber);
  Queues.erase(subscriber);
  std::erase_if(Views, [&](const auto& view) { return view.second.Reader == subscriber; });
}

OpenViews::Id OpenViews::Open(const Dml::ViewSpec& spec, std::optional<Id> subscriber) {
  if (!subscriber) {
    const Id view = Subscribe();
    // A Reader equal to the view's own number marks it as read by itself; Post, Fail and Close all
    // test for this.
    Views.emplace(view, View{spec, view});
    return view;
  }
  // Throws for an unknown subscriber before anything has changed.
  Find(Queues, *subscriber);
  const Id channel = ++LastId;
  Views.emplace(channel, View{spec, *subscriber});
  Announce(channel, Dml::ChannelTrait::Creation);
  return channel;
}

void OpenViews::Close(Id view) {
  View& closed = Find(Views, view);
  if (closed.Reader == view)
    return Unsubscribe(view);
  // Post drops whatever is meant for a failed view, so the mark is cleared to let the removal
  // through. The notice must precede the erasure, since Post looks the view up.
  closed.Failed = false;
  Announce(view, Dml::ChannelTrait::Removal);
  Views.erase(view);
}

// A view sees the change through its own pattern: a row going from running to completed is Removed
// for a view of running ones, Added for a view of completed ones and Changed for a view of both.
void OpenViews::Publish(const Por::SharedUnit& before, const Por::SharedUnit& after) {
  for (const auto& [id, view] : Views) {
    const bool was = IsSelected(before, view.Spec);
    const bool is = IsSelected(after, view.Spec);
    if (was && is)
      Post(id, {Dml::UpdateType::Changed, before, after});
    else if (was)
      Post(id, {Dml::UpdateType::Removed, before});
    else if (is)
      Post(id, {Dml::UpdateType::Added, after});
  }
}

void OpenViews::Post(Id view, Dml::ViewManagement::ViewUpdate update) {
  const View& target = Find(Views, view);
  if (target.Failed)
    return;
  // The key is tagged on a copy, because the unit is shared with the stored rows and other views.
  if (target.Reader != view && update.Key)
    update.Key = Por::Share(Por::Unit(*update.Key).AddTrait(Dml::ChannelTrait::Id, view));
  Queues.at(target.Reader).Updates.push_back(std::move(update));
}

// The mark is set last, or Post would swallow the channel's error. Of several failures the first
// one counts.
void OpenViews::Fail(Id view, const Error& failure) {
  View& target = Find(Views, view);
  if (target.Reader != view)
    Announce(view, Dml::ChannelTrait::Error, failure);
  else if (!target.Failed)
    Queues.at(view).Failure = failure;
  target.Failed = true;
}

void OpenViews::FailAll(const Error& failure) {
  for (const auto& [id, view] : Views)
    Fail(id, failure);
}

void OpenViews::Continue(Id view, std::function<Dml::ViewUpdates()> more, Error end) {
  View& target = Find(Views, view);
  target.More = std::move(more);
  target.End = std::move(end);
}

// An unknown reader counts as readable, so that a waiting call goes on to Take and gets its
// exception. A view with More counts too, although More may turn out to have nothing.
bool OpenViews::IsReadable(Id reader) const {
  const auto queue = Queues.find(reader);
  if (queue == Queues.end() || !queue->second.Updates.empty() || queue->second.Failure)
    return true;
  return std::ranges::any_of(
      Views, [&](const auto& view) { return view.second.Reader == reader && view.second.More; });
}

void OpenViews::Refill(Id reader) {
  for (auto& [id, view] : Views) {
    if (view.Reader != reader || !view.More)
      continue;
    Dml::ViewUpdates updates = view.More();
    if (updates.empty()) {
      // Clearing it keeps a finished source from being asked again and from making the reader look
      // readable for ever.
      view.More = nullptr;
      if (view.End)
        Fail(id, view.End);
    }
    for (Dml::ViewManagement::ViewUpdate& update : updates)
      Post(id, std::move(update));
  }
}

Dml::ViewUpdates OpenViews::Take(Id reader) {
  Queue& queue = Find(Queues, reader);
  if (queue.Updates.empty())
    Refill(reader);
  // The failure is not cleared, so later reads fail with it again.
  if (queue.Updates.empty())
    queue.Failure.ThrowIfFailed();
  return std::exchange(queue.Updates, {});
}

void OpenViews::Announce(Id channel, Por::Name event, Por::Unit value) {
  Post(channel, {Dml::UpdateType::None, Por::Share(std::move(value).AddTrait(event))});
}

}  // namespace Fake
