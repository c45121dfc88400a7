/*
 * Answers the service's log queries from rows held in memory. The handler and the ActivityLogs
 * objects share one State, whose mutex guards all settings and rows, so that a test may change
 * them while a client is reading. A query passes the guard first, then any failure set for its
 * offset, then the endless log if there is one, and only then reaches the stored rows.
 */
#include "tests/support/fake_service/system/activity_logs.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>

namespace Fake {

using namespace LogViewManagement;

class ActivityLogs::State {
public:
  using Guard = std::function<void(const RowSelection&)>;

  void Add(LogRow row) {
    const std::lock_guard lock(Mutex);
    // Takes the index that the row is about to get, and reads its JobID before the row is moved
    // away. Rows are only ever appended, so the indices stay valid.
    ByJob[row.JobID].push_back(Rows.size());
    Rows.push_back(std::move(row));
  }

  void FailPage(std::uint32_t startOffset, Common::Error failure) {
    const std::lock_guard lock(Mutex);
    Failures[startOffset] = std::move(failure);
  }

  void SetGuard(Guard guard) {
    const std::lock_guard lock(Mutex);
    Refuser = std::move(guard);
  }

  void MakeEndless(Endless log) {
    const std::lock_guard lock(Mutex);
    EndlessLog = log;
  }

  // Changes the total alone: pages still end at the last real row. An endless log ignores it,
  // having a count of its own.
  void CountRowsAs(std::uint32_t count) {
    const std::lock_guard lock(Mutex);
    Count = count;
  }

  void GetLogs(const RowSelection& selection, std::uint32_t& total, std::list<LogRow>& page) {
    // Called without the lock, as it may ask others.
    if (const Guard guard = GetGuard())
      guard(selection);
    // Held to the end, as `selected` may point into ByJob.
    const std::lock_guard lock(Mutex);
    // The failure stays in place, so repeated requests for this offset fail too. A page that
    // starts earlier and merely reaches over the offset does not.
    if (const auto failure = Failures.find(selection.StartOffset); failure != Failures.end())
      throw failure->second;
    if (EndlessLog)
      return GetEndlessPage(selection, total, page);
    // A log of many rows is read a page at a time: the rows of one job are found at once.
    std::vector<std::size_t> all;
    // Stays on the empty list when the job has no rows, which gives an empty page rather than an
    // error.
    const std::vector<std::size_t>* selected = &all;
    if (const std::optional<Common::Guid>& job = selection.Filter.JobID) {
      if (const auto rows = ByJob.find(*job); rows != ByJob.end())
        selected = &rows->second;
    } else {
      all.resize(Rows.size());
      std::iota(all.begin(), all.end(), 0);
    }
    const std::size_t count = selected->size();
    total = Count.value_or(static_cast<std::uint32_t>(count));
    page.clear();
    // Both ends are clamped, so an offset past the end gives an empty page. Of 5 rows, offset 3
    // and limit 4 give positions 3 and 4, or in descending order 1 and 0.
    const std::size_t first = std::min<std::size_t>(selection.StartOffset, count);
    const std::size_t last = std::min<std::size_t>(first + selection.Limit, count);
    for (std::size_t i = first; i < last; ++i)
      page.push_back(Rows[(*selected)[selection.AscendingOrder ? i : count - 1 - i]]);
  }

private:
  // Gives a copy, so that the guard can run unlocked and may itself call methods that take the
  // mutex.
  Guard GetGuard() {
    const std::lock_guard lock(Mutex);
    return Refuser;
  }

  // Called with the mutex held. Offset 20 and limit 10 give the codes 20 to 29 and a total of 40,
  // so there always seems to be another page; with RepeatsPages the codes are 0 to 9 each time.
  void GetEndlessPage(const RowSelection& selection, std::uint32_t& total,
                      std::list<LogRow>& page) const {
    const std::uint32_t first = EndlessLog->RepeatsPages ? 0 : selection.StartOffset;
    total = EndlessLog->Count.value_or(selection.StartOffset + 2 * selection.Limit);
    page.clear();
    for (std::uint32_t number = first; number < first + selection.Limit; ++number)
      page.push_back(
          {.Code = number, .Time = 60, .JobID = selection.Filter.JobID.value_or(Common::Guid())});
  }

  std::mutex Mutex;
  Guard Refuser;
  std::optional<Endless> EndlessLog;
  std::optional<std::uint32_t> Count;
  std::vector<LogRow> Rows;
  std::map<Common::Guid, std::vector<std::size_t>> ByJob;
  std::map<std::uint32_t, Common::Error> Failures;
};

ActivityLogs::ActivityLogs(FakeService& service) : Shared(std::make_shared<State>()) {
  // The bound shared_ptr keeps the state alive for the handler after this object is gone.
  service.Handle(LogViewManager::GetLogs, std::bind_front(&State::GetLogs, Shared));
}

void ActivityLogs::Add(LogRow row) {
  Shared->Add(std::move(row));
}

void ActivityLogs::SetGuard(std::function<void(const RowSelection&)> guard) {
  Shared->SetGuard(std::move(guard));
}

void ActivityLogs::MakeEndless(Endless log) {
  Shared->MakeEndless(log);
}

void ActivityLogs::CountRowsAs(std::uint32_t count) {
  Shared->CountRowsAs(count);
}

void ActivityLogs::FailPage(std::uint32_t startOffset, Common::Error failure) {
  Shared->FailPage(startOffset, std::move(failure));
}

}  // namespace Fake
