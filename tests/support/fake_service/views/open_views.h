#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "remoting/dml/view_update.h"

namespace Fake {

/// The dynamic views and subscriptions of a service, and the updates that wait to be read. One
/// series of numbers serves them all. Not locked. An unknown number throws Code::NoSuchView.
class OpenViews {
public:
  using Id = std::uint32_t;

  Id Subscribe();
  void Unsubscribe(Id subscriber);

  /// A channel if there is a subscriber, else a view that is read by itself.
  Id Open(const Dml::ViewSpec& spec, std::optional<Id> subscriber);
  void Close(Id view);
  std::size_t Count() const { return Views.size(); }

  /// Tells each view that it concerns of a row that has come, changed or gone. Either may be null.
  void Publish(const Por::SharedUnit& before, const Por::SharedUnit& after);
  void Post(Id view, Dml::ViewManagement::ViewUpdate update);
  /// The view fails after the updates that it has got so far.
  void Fail(Id view, const Common::Error& failure);
  void FailAll(const Common::Error& failure);
  /// The view gets what `more` gives whenever its reader has taken all, and then `end`.
  void Continue(Id view, std::function<Dml::ViewUpdates()> more, Common::Error end);

  /// For a subscriber, or a view that is read by itself: whether Take has something to say.
  bool IsReadable(Id reader) const;
  Dml::ViewUpdates Take(Id reader);

private:
  struct View {
    Dml::ViewSpec Spec;
    /// Whose queue gets the updates: the subscriber's, or the view's own.
    Id Reader;
    bool Failed = false;
    std::function<Dml::ViewUpdates()> More;
    Common::Error End;
  };
  struct Queue {
    Dml::ViewUpdates Updates;
    Common::Error Failure;
  };

  void Announce(Id channel, Por::Name event, Por::Unit value = {});
  /// Asks the views of the reader that go on for their next changes.
  void Refill(Id reader);

  Id LastId = 0;
  std::map<Id, View> Views;
  std::map<Id, Queue> Queues;
};

}  // namespace Fake
