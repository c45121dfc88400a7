#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "remoting/dml/view_spec.h"
#include "remoting/dml/view_update.h"
#include "tests/support/fake_service/fake_service.h"

namespace Fake {

/// Makes a fake service serve views. Each view gets the rows that its pattern selects, sorted and
/// limited as its options say, and a dynamic one hears of their changes.
///
///     DataModel model(service);
///     const auto activity = model.Add(Activity(Running));
///     ...
///     model.AwaitOpenViews(1);
///     model.Change(activity, Activity(Completed));
///
/// Everything may be called from any thread, also from a handler or a provider. Copies share one
/// model, and the service keeps one of its own.
class DataModel {
public:
  using RowId = std::size_t;

  enum class Version : std::uint32_t { Standalone = 1, Channels = 2 };

  /// A view that is told in full beforehand, such as a download.
  struct Script {
    Por::Array Rows;
    /// For a dynamic view: its changes, and then the failure that ends it, if any.
    Dml::ViewUpdates Updates;
    Common::Error End;
    /// For a dynamic view: asked for the next changes whenever its reader has taken all, so that
    /// a long view is never held whole, and one may go on for ever. The failure comes once it has
    /// nothing more. Called under the model's lock.
    std::function<Dml::ViewUpdates()> More;
  };

  using Provider = std::function<Por::Array(const Dml::ViewSpec&)>;
  using Scripter = std::function<std::optional<Script>(const Dml::ViewSpec&)>;

  explicit DataModel(FakeService& service, Version version = Version::Channels);

  // The rows. Without sort keys they are served in the order in which they were added.

  RowId Add(Por::Unit row);
  void AddAll(Por::Array rows);
  void Change(RowId id, Por::Unit row);
  void Remove(RowId id);

  // Functions of the request. They refuse a view by throwing a Common::Error.

  /// Its rows follow the stored ones, and are selected as they are. Providers add up.
  void Provide(Provider provider);
  /// A view for which it gives a script gets those rows and no others, whatever its pattern says;
  /// the options still hold. The newest scripter is asked first.
  void Answer(Scripter scripter);

  /// Every dynamic view that is open fails, after the changes that it has got so far.
  void FailOpenViews(const Common::Error& failure);

  // What it got.

  /// Of all views, static and dynamic, refused ones too, oldest first.
  std::vector<Dml::ViewSpec> GetSpecs() const;
  /// Dynamic views that their client has not closed, even if its connection has ended.
  std::size_t CountOpenViews() const;
  /// Waits until exactly so many are open; throws (ThrowNeverCame) after five minutes, which only a
  /// hang takes.
  void AwaitOpenViews(std::size_t count) const;

private:
  struct State;

  std::shared_ptr<State> Shared;
};

}  // namespace Fake
