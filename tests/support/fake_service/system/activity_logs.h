#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "interfaces/log_view.h"
#include "tests/support/fake_service/fake_service.h"

namespace Fake {

/// Makes a fake service the log view of a machine, which keeps the rows of its activities' logs.
///
///     ActivityLogs logs(service);
///     logs.Add({.JobID = activity, .Code = 7, .Message = u"Started."});
///     ... run the client ...
///     const auto pages = service.GetCalls(LogViewManagement::LogViewManager::GetLogs);
///
/// GetLogs selects the rows of the filter's JobID, or all without one, in the order in which they
/// were added (the reverse without AscendingOrder), and answers the `Limit` rows from
/// `StartOffset` with the count of all that were selected. Safe on any thread; copies share one
/// state, and the service keeps one of its own.
class ActivityLogs {
public:
  explicit ActivityLogs(FakeService& service);

  void Add(LogViewManagement::LogRow row);

  /// A log that never ends, in place of the rows added: each page comes full, whatever its offset.
  struct Endless {
    /// Each page holds the same rows, else rows of its own, whose Code is their number from 0.
    bool RepeatsPages = false;
    /// The count of rows that each answer gives: this, else always a page more than it has given.
    std::optional<std::uint32_t> Count;
  };
  void MakeEndless(Endless log);
  /// Each answer gives this count of rows, whatever the rows added.
  void CountRowsAs(std::uint32_t count);
  /// The request for the page that starts here fails, and no other.
  void FailPage(std::uint32_t startOffset, Common::Error failure);
  /// Runs before each GetLogs is answered, and refuses it by throwing.
  void SetGuard(std::function<void(const LogViewManagement::RowSelection&)> guard);

private:
  class State;

  std::shared_ptr<State> Shared;
};

}  // namespace Fake
