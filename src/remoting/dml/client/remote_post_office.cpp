/*
 * Turns the opening of a view into a request to the service, and the reply into calls of the
 * reader. A static view is either streamed over a lane, item by item, or collected in a snapshot
 * that is checked and then delivered. A dynamic view is opened like the latter, and its
 * subscription goes to the caller once the snapshot has passed. The two offices differ in that
 * last step: one makes a subscription with a view number of its own, the other a channel of the
 * dispatcher. The factory picks between them by the service's version.
 */
#include "remoting/dml/client/remote_post_office.h"

#include "data/por/copy.h"
#include "interfaces/dml_view.h"
#include "messages/dml.h"
#include "remoting/dml/client/async_request.h"
#include "remoting/dml/client/remote_subscription_dispatcher.h"
#include "remoting/dml/client/safe_invoke.h"
#include "remoting/dml/client/standalone_remote_subscription.h"
#include "remoting/dml/client/streaming_lanes.h"
#include "remoting/dml/errors.h"

namespace Dml::Client {
namespace {

namespace ViewManager = ViewManagement::ViewManager;
using Common::Error;

constexpr std::uint32_t VersionWithoutChannels = 1;

// Works on a composite of its own, so the caller's spec stays as it is. A limit that is already
// there is kept: a spec without one gets DefaultLimit, while one that ReadWholeView has prepared
// brings its limit along. The entry point is set in either case.
ViewSpec Prepare(const ViewSpec& spec, const Core::EntryPoint& entryPoint) {
  Por::Unit options = Por::Util::MakeComposite(spec.Options.get());
  if (!HasLimitOptions(options))
    SetLimitOptions(options, DefaultLimit);
  SetEntryPoint(options, entryPoint);
  return WithOptions(spec, Por::Share(std::move(options)));
}

// The whole snapshot is checked before the first item is delivered. With three items of which the
// last is null, the reader gets none, and the damage becomes the outcome of the view.
Error DeliverReport(const Snapshot& snapshot, ReportReader& reader) {
  const Error damage = CheckSnapshot(snapshot);
  if (!damage)
    SafeDeliverSnapshot(snapshot, reader);
  return damage;
}

/// After a failure `opened` is dropped, which closes the view again.
Error DeliverView(const Snapshot& snapshot, ReportReader& reader,
                  std::unique_ptr<Subscription> opened, std::unique_ptr<Subscription>& slot) {
  // The slot is written after the items have been delivered, so a reader can't count on the new
  // subscription yet. After damage the slot keeps what it held.
  const Error damage = DeliverReport(snapshot, reader);
  if (!damage)
    slot = std::move(opened);
  return damage;
}

class RemotePostOffice : public PostOffice {
public:
  explicit RemotePostOffice(std::shared_ptr<Binding::AccessPoint> accessPoint)
    : Connection(std::move(accessPoint)) {}

  /// The items are read on a thread of the request's own, and given to `reader` on this one.
  Error ReadStaticView(const Core::EntryPoint& entryPoint, const ViewSpec& spec,
                       const ItemReader& reader) override {
    // The request needs a place for its result, but the items go to the callback below, and
    // nothing here reads this.
    Snapshot unused;
    auto request = ViewManager::MakeOpenStaticViewRequest(Prepare(spec, entryPoint), unused);
    request->StreamLastResult([&reader](const Por::Unit* item) {
      // A null item marks the point where the reply can't be read. Throwing ends the reading, and
      // the catch below turns it into the result; the items before it have been delivered by then.
      if (!item)
        throw Error(Code::UnreadableItem, Msg::DmlUnreadableItem);
      reader(*item);
    });
    try {
      // The lane is a local, so its connection stays taken until Run has returned. It is taken
      // inside the try, so that an error from there is returned and not thrown.
      const StreamingLanes::Lane lane = Streams.Take();
      return lane->CreateJob(std::move(request))->Run();
    } catch (const Error& failure) {
      return failure;
    }
  }

  Async::JobPtr OpenStaticView(const Core::EntryPoint& entryPoint, const ViewSpec& spec,
                               const std::shared_ptr<ReportReader>& reader,
                               Async::ActionHandler& handler) override {
    // Shared, because the request fills it and `deliver` reads it after this method has returned.
    const auto snapshot = std::make_shared<Snapshot>();
    const auto deliver = [snapshot, reader] { return DeliverReport(*snapshot, *reader); };
    auto request = ViewManager::MakeOpenStaticViewRequest(Prepare(spec, entryPoint), *snapshot);
    return AsyncRequest::Start(*Connection, std::move(request), {deliver}, handler);
  }

  Async::JobPtr OpenDynamicView(const Core::EntryPoint& entryPoint, const ViewSpec& spec,
                                const std::shared_ptr<ReportReader>& reader,
                                std::unique_ptr<Subscription>& subscription,
                                Async::ActionHandler& handler) override {
    // Both results of the request in one block, so that a single shared pointer keeps them alive
    // until the reply has been delivered.
    struct OpenedView {
      std::uint32_t Id = 0;
      Snapshot Content;
    };
    const auto view = std::make_shared<OpenedView>();
    // The caller's `subscription` is captured by reference and written on completion, so it must
    // live until the handler has been called.
    const auto deliver = [view, accessPoint = Connection, reader, &subscription] {
      // Made before the check, since the service has opened the view by now. If the snapshot is
      // damaged, the destructor of this object closes it.
      auto opened = std::make_unique<StandaloneRemoteSubscription>(accessPoint, view->Id);
      return DeliverView(view->Content, *reader, std::move(opened), subscription);
    };
    auto request =
        ViewManager::MakeOpenDynamicViewRequest(Prepare(spec, entryPoint), view->Id, view->Content);
    return AsyncRequest::Start(*Connection, std::move(request), {deliver}, handler);
  }

protected:
  const std::shared_ptr<Binding::AccessPoint> Connection;

private:
  // Must stay below Connection: members are initialized in the order of their declaration, and
  // this one copies it.
  StreamingLanes Streams{Connection};
};

/// An access point never connects again, so one dispatcher serves the office for its whole life.
class ChanneledRemotePostOffice final : public RemotePostOffice {
public:
  using RemotePostOffice::RemotePostOffice;

  Async::JobPtr OpenDynamicView(const Core::EntryPoint& entryPoint, const ViewSpec& spec,
                                const std::shared_ptr<ReportReader>& reader,
                                std::unique_ptr<Subscription>& subscription,
                                Async::ActionHandler& handler) override {
    // May block for the subscribing. On a failure the handler gets it through CompleteNow, and no
    // interest is added.
    if (const Error failure = Dispatcher->EnsureSubscribed())
      return Async::CompleteNow(failure, handler);

    const auto topic = std::make_shared<ViewManagement::Topic>();
    // Holds the dispatcher itself and not the office, so that a reply that comes after the office
    // is gone can still open its channel.
    auto deliver = [topic, dispatcher = Dispatcher, reader, &subscription] {
      auto opened = dispatcher->OpenChannel(topic->ID.Interest);
      return DeliverView(topic->Content, *reader, std::move(opened), subscription);
    };
    // The subscriber's number is valid here, because EnsureSubscribed has just succeeded and the
    // number doesn't change afterwards.
    auto request = ViewManager::MakeAddInterestRequest(
        {.Subscription = Dispatcher->GetSubscriberId(), .Interest = Prepare(spec, entryPoint)},
        *topic);
    return AsyncRequest::Start(*Connection, std::move(request), {std::move(deliver)}, handler);
  }

private:
  const std::shared_ptr<RemoteSubscriptionDispatcher> Dispatcher =
      std::make_shared<RemoteSubscriptionDispatcher>(Connection);
};

}  // namespace

std::unique_ptr<PostOffice> CreateRemotePostOffice(
    const std::shared_ptr<Binding::AccessPoint>& accessPoint) {
  if (!accessPoint)
    throw Error(Code::Disposed, Msg::DmlDisposed);
  const std::uint32_t componentId = ViewManager::OpenStaticView.Descriptor().ComponentId;
  // Version 1 gets the office with one call per read; 2, or any other number, gets the one with
  // channels.
  if (accessPoint->GetInterfaceVersion(componentId).Current == VersionWithoutChannels)
    return std::make_unique<RemotePostOffice>(accessPoint);
  return std::make_unique<ChanneledRemotePostOffice>(accessPoint);
}

}  // namespace Dml::Client
