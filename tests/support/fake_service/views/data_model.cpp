/*
 * Serves the views of a fake service from one State, which the service's handlers and the public
 * methods share and guard with its mutex. A request first runs the scripters and providers without
 * the lock, in Compute; its rows are then selected, arranged and possibly contradicted under the
 * lock. For a dynamic view the same locked step registers it in OpenViews. Later changes of rows
 * go through Replace, which queues them for the open views, and Update wakes the readers that
 * block in Read.
 */
#include "tests/support/fake_service/views/data_model.h"

#include <condition_variable>
#include <mutex>
#include <ranges>
#include <utility>

#include "base/common/text_conversion.h"
#include "interfaces/dml_view.h"
#include "tests/support/fake_service/server/awaiting.h"
#include "tests/support/fake_service/views/open_views.h"
#include "tests/support/fake_service/views/selection.h"

namespace Fake {
namespace {

using namespace Dml::ViewManagement;
using Common::Error;
using Dml::Snapshot;
using Dml::ViewSpec;
using Dml::ViewUpdates;
using Id = OpenViews::Id;

}  // namespace

struct DataModel::State {
  /// What the functions of the request have to say about a view.
  struct Computed {
    // Keeps a script without rows apart from no script at all: Select leaves the stored rows and
    // the pattern out of it only for the former.
    bool IsScripted = false;
    Script Content;
  };

  /// Runs `change` under the lock, and wakes whoever waits.
  template <class Change>
  auto Update(Change change) {
    // Notifying ahead of the change loses no wakeup: a waiter needs the mutex to test its
    // condition again, and gets it once `change` has returned.
    const std::lock_guard lock(Mutex);
    Changed.notify_all();
    return change();
  }

  // Needs the lock. Publishing comes before the assignment, since it compares the old row with the
  // new one to tell each view whether the row came, changed or went.
  void Replace(RowId id, Por::SharedUnit row) {
    Views.Publish(Rows.at(id), row);
    Rows[id] = std::move(row);
  }

  Snapshot Report(const ViewSpec& spec) {
    Computed computed = Compute(spec);
    const std::lock_guard lock(Mutex);
    return Contradict(spec, Select(spec, computed));
  }

  // The snapshot and the registration share one hold of the lock. A row changed by another thread
  // is therefore either in the snapshot already or posted to the view, not lost between the two
  // and not told twice.
  Id Open(const ViewSpec& spec, std::optional<Id> subscriber, Snapshot& snapshot) {
    Computed computed = Compute(spec);
    return Update([&] {
      snapshot = Contradict(spec, Select(spec, computed));
      const Id view = Views.Open(spec, subscriber);
      for (const ViewUpdate& update : computed.Content.Updates)
        Views.Post(view, update);
      // With More, the end is held back until More has nothing left. Without it, the failure is
      // set right away, yet the reader still gets the posted updates first, because Take throws
      // only on an empty queue.
      if (computed.Content.More)
        Views.Continue(view, std::move(computed.Content.More), computed.Content.End);
      else if (computed.Content.End)
        Views.Fail(view, computed.Content.End);
      return view;
    });
  }

  // Blocks until the reader has updates, a failure or a source of more. Cancellation ends the wait
  // as well, and Take may then return nothing. If the view is closed meanwhile, IsReadable turns
  // true for the unknown number and Take throws, so the reader does not hang.
  ViewUpdates Read(Id reader, const Call& call) {
    std::unique_lock lock(Mutex);
    Changed.wait(lock, call.Canceled, [&] { return Views.IsReadable(reader); });
    return Views.Take(reader);
  }

  /// The rows as a service that contradicts itself answers them. Changes are told as they are.
  Snapshot Contradict(const ViewSpec& spec, Snapshot rows) const {
    if (Contradicting->Get() == Contradiction::None)
      return rows;
    // The rewriting works on copies, as the units in `rows` are shared with the model, whose
    // stored rows must stay as they are.
    Por::Unit answer = Por::Array();
    for (const Por::SharedUnit& row : rows)
      answer.As<Por::Array>().push_back(row ? *row : Por::Unit());
    // Named by the type of the rows that it selects.
    std::string source = "a view";
    const Por::Unit* type = spec.Pattern ? spec.Pattern->FindTrait(Por::TraitName::Is) : nullptr;
    if (const auto* name = type ? type->AsIf<std::u16string>() : nullptr)
      source += " of " + Common::Utf16ToUtf8(*name);
    if (!Contradicting->Rewrite(answer, source, spec.Pattern ? *spec.Pattern : Por::Unit()))
      return rows;
    // Built anew instead of row by row, so the rewritten answer may hold more or fewer rows than
    // before.
    rows.clear();
    for (Por::Unit& row : answer.As<Por::Array>())
      rows.push_back(Por::Share(std::move(row)));
    return rows;
  }

  /// The functions run without the lock.
  Computed Compute(const ViewSpec& spec) {
    // Copies the lists so that the functions can be called after the lock is released. They may
    // use the model themselves, and the mutex is not recursive, so calling them under it would
    // deadlock. The request is recorded first, which is why GetSpecs also shows views that a
    // function refuses by throwing.
    const auto [scripters, providers] = Update([&] {
      Specs.push_back(spec);
      return std::pair(Scripters, Providers);
    });
    // The first script found wins, and the providers are then not asked.
    for (const auto& scripter : scripters | std::views::reverse) {
      if (std::optional<Script> script = (*scripter)(spec))
        return {true, std::move(*script)};
    }
    Computed computed;
    for (const auto& provider : providers)
      std::ranges::move((*provider)(spec), std::back_inserter(computed.Content.Rows));
    return computed;
  }

  // Needs the lock, and moves the rows out of `computed`, so it can be called once for each
  // Compute.
  Snapshot Select(const ViewSpec& spec, Computed& computed) const {
    Snapshot rows = computed.IsScripted ? Snapshot() : Rows;
    for (Por::Unit& row : computed.Content.Rows)
      rows.push_back(Por::Share(std::move(row)));
    // The candidates are also the records to count among: stored and provided rows together,
    // before any limit applies.
    if (!computed.IsScripted)
      rows = SelectCounting(rows, rows, spec);
    // Arranging comes last, so that a limit counts selected rows: of ten rows with three matches,
    // a limit of 2 leaves two of the three.
    Arrange(rows, spec);
    return rows;
  }

  std::mutex Mutex;
  // The `_any` variant is needed for the wait in Read, which also takes the call's cancellation.
  std::condition_variable_any Changed;
  /// By id; null for one that was removed.
  Snapshot Rows;
  std::vector<std::shared_ptr<Provider>> Providers;
  std::vector<std::shared_ptr<Scripter>> Scripters;
  std::vector<ViewSpec> Specs;
  OpenViews Views;
  std::shared_ptr<Contradicter> Contradicting;
};

// The handlers hold the state by value, so they go on serving after this object is gone. Both
// versions serve views that are read by themselves; subscriptions are added for Channels alone.
DataModel::DataModel(FakeService& service, Version version) : Shared(std::make_shared<State>()) {
  using namespace ViewManager;
  const std::shared_ptr<State> state = Shared;
  state->Contradicting = service.GetContradicter();
  service.SetVersions(OpenStaticView.Descriptor().ComponentId,
                      {.Current = static_cast<std::uint32_t>(version), .Lowest = 1});

  service.Handle(OpenStaticView,
                 [state](const ViewSpec& spec, Snapshot& rows) { rows = state->Report(spec); });
  // Without a subscriber the view becomes its own reader, so its id is also what AcquireUpdates
  // reads.
  service.Handle(OpenDynamicView, [state](const ViewSpec& spec, Id& view, Snapshot& rows) {
    view = state->Open(spec, std::nullopt, rows);
  });
  service.Handle(AcquireUpdates, [state](Call& call, Id view, ViewUpdates& updates) {
    updates = state->Read(view, call);
  });
  service.Handle(CloseView, [state](Id view) { state->Update([&] { state->Views.Close(view); }); });
  if (version == Version::Standalone)
    return;

  service.Handle(Subscribe, [state](const SubscriptionSpec&, Subscription& subscription) {
    subscription.ID = state->Update([&] { return state->Views.Subscribe(); });
  });
  service.Handle(AddInterest, [state](const TopicSpec& spec, Topic& topic) {
    topic.ID = {spec.Subscription, state->Open(spec.Interest, spec.Subscription, topic.Content)};
  });
  // One read takes what has gathered for all channels of the subscription; the channel id on each
  // key tells them apart.
  service.Handle(ReadSubscription, [state](Call& call, Id reader, SubscriptionContent& content) {
    content.TopicUpdates = state->Read(reader, call);
  });
  service.Handle(RemoveInterest, [state](const TopicID& topic) {
    state->Update([&] { state->Views.Close(topic.Interest); });
  });
  service.Handle(Unsubscribe, [state](Id subscriber) {
    state->Update([&] { state->Views.Unsubscribe(subscriber); });
  });
}

// The new slot starts as null, so Replace sees a row that comes from nothing and the views that
// select it are told Added. The id is the index: the first row gets 0, the next 1.
DataModel::RowId DataModel::Add(Por::Unit row) {
  return Shared->Update([&] {
    const RowId id = Shared->Rows.size();
    Shared->Rows.emplace_back();
    Shared->Replace(id, Por::Share(std::move(row)));
    return id;
  });
}

// Takes the lock anew for each row, so readers may see some of the rows before the rest.
void DataModel::AddAll(Por::Array rows) {
  for (Por::Unit& row : rows)
    Add(std::move(row));
}

// Changing a removed row brings it back under its old id, and views are told Added.
void DataModel::Change(RowId id, Por::Unit row) {
  Shared->Update([&] { Shared->Replace(id, Por::Share(std::move(row))); });
}

// The slot stays behind as null; erasing it would shift the ids of all later rows.
void DataModel::Remove(RowId id) {
  Shared->Update([&] { Shared->Replace(id, nullptr); });
}

// Concerns views requested from now on. Open ones hear nothing of provided rows, as changes are
// published only for stored ones.
void DataModel::Provide(Provider provider) {
  const std::lock_guard lock(Shared->Mutex);
  Shared->Providers.push_back(std::make_shared<Provider>(std::move(provider)));
}

void DataModel::Answer(Scripter scripter) {
  const std::lock_guard lock(Shared->Mutex);
  Shared->Scripters.push_back(std::make_shared<Scripter>(std::move(scripter)));
}

// Failed views still count as open until their client closes them.
void DataModel::FailOpenViews(const Error& failure) {
  Shared->Update([&] { Shared->Views.FailAll(failure); });
}

std::vector<ViewSpec> DataModel::GetSpecs() const {
  const std::lock_guard lock(Shared->Mutex);
  return Shared->Specs;
}

std::size_t DataModel::CountOpenViews() const {
  const std::lock_guard lock(Shared->Mutex);
  return Shared->Views.Count();
}

void DataModel::AwaitOpenViews(std::size_t count) const {
  std::unique_lock lock(Shared->Mutex);
  if (!Await(Shared->Changed, lock, [&] { return Shared->Views.Count() == count; }))
    ThrowNeverCame("There never were " + std::to_string(count) + " open views.");
}

}  // namespace Fake
