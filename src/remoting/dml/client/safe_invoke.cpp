/*
 * Checks replies for damage, and delivers what has passed to readers and handlers. The checks
 * establish that the pointers which delivery dereferences are not null, so they must come first.
 * Each callback is guarded by itself, which keeps an error in one from stopping the next.
 */
#include "remoting/dml/client/safe_invoke.h"

#include <algorithm>

#include "base/common/trace.h"
#include "messages/dml.h"
#include "remoting/dml/errors.h"

namespace Dml {
namespace {

using Common::Error;
using ViewManagement::ViewUpdate;

void ReportCallbackError(const Error& thrown) {
  Common::TraceError(Common::TraceLevel::Debug, CallbackError(thrown));
}

// Catches Common::Error and nothing else; another exception passes through to the caller and ends
// the delivery.
template <class Callback>
void SafeInvoke(Callback callback) {
  try {
    callback();
  } catch (const Error& thrown) {
    ReportCallbackError(thrown);
  }
}

template <class Items, class Predicate>
Error Check(const Items& items, Predicate isDamaged) {
  if (std::ranges::any_of(items, isDamaged))
    return Error(Code::UnreadableItem, Msg::DmlUnreadableItem);
  return {};
}

// Dereferences without a test, relying on CheckUpdates for the same list.
void Deliver(const ViewUpdate& update, SubscriptionReader& reader) {
  switch (update.Type) {
    case UpdateType::Added:
      return reader.OnAdded(*update.Key);
    case UpdateType::Changed:
      return reader.OnChanged(*update.Key, *update.PackedUpdate);
    case UpdateType::Removed:
      return reader.OnRemoved(*update.Key);
    default:
      // UpdateType::None and above change no item.
      return;
  }
}

}  // namespace

Error CheckSnapshot(const Snapshot& snapshot) {
  return Check(snapshot, [](const Por::SharedUnit& item) { return !item; });
}

Error CheckUpdates(const ViewUpdates& updates) {
  // Mirrors what Deliver dereferences. A Changed update with a key but no PackedUpdate is damaged,
  // a Removed one with just a key is fine, and one of type None may lack both.
  return Check(updates, [](const ViewUpdate& update) {
    return (update.Type < UpdateType::None && !update.Key) ||
           (update.Type == UpdateType::Changed && !update.PackedUpdate);
  });
}

void SafeDeliverSnapshot(const Snapshot& snapshot, ReportReader& reader) {
  // The guard is inside the loop: if the second of three items makes the reader throw, the third
  // is still delivered.
  for (const Por::SharedUnit& item : snapshot)
    SafeInvoke([&] { reader.ConsumeShared(item); });
}

void SafeDeliverUpdates(const ViewUpdates& updates, SubscriptionReader& reader) {
  for (const ViewUpdate& update : updates)
    SafeInvoke([&] { Deliver(update, reader); });
}

void SafeComplete(const Error& result, Async::ActionHandler& handler) {
  SafeInvoke([&] { handler.Completed(result); });
}

}  // namespace Dml
