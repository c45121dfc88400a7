#include "tests/support/fake_service/system/activity_logs.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <ranges>

namespace Fake {

using namespace LogViewManagement;

class ActivityLogs::State {
public:
  void Add(LogRow row) {
    const std::lock_guard lock(Mutex);
    Rows.push_back(std::move(row));
  }

  void FailPage(std::uint32_t startOffset, Common::Error failure) {
    const std::lock_guard lock(Mutex);
    Failures[startOffset] = std::move(failure);
  }

  void GetLogs(const RowSelection& selection, std::uint32_t& total, std::list<LogRow>& page) {
    const std::lock_guard lock(Mutex);
    if (const auto failure = Failures.find(selection.StartOffset); failure != Failures.end())
      throw failure->second;
    const std::optional<Common::Guid>& job = selection.Filter.JobID;
    std::vector<const LogRow*> selected;
    for (const LogRow& row : Rows) {
      if (!job || row.JobID == *job)
        selected.push_back(&row);
    }
    if (!selection.AscendingOrder)
      std::ranges::reverse(selected);
    total = static_cast<std::uint32_t>(selected.size());
    page.clear();
    const std::size_t start = std::min<std::size_t>(selection.StartOffset, selected.size());
    const std::size_t end = std::min<std::size_t>(start + selection.Limit, selected.size());
    for (std::size_t i = start; i < end; ++i)
      page.push_back(*selected[i]);
  }

private:
  std::mutex Mutex;
  std::vector<LogRow> Rows;
  std::map<std::uint32_t, Common::Error> Failures;
};

ActivityLogs::ActivityLogs(FakeService& service) : Shared(std::make_shared<State>()) {
  service.Handle(LogViewManager::GetLogs, std::bind_front(&State::GetLogs, Shared));
}

void ActivityLogs::Add(LogRow row) {
  Shared->Add(std::move(row));
}

void ActivityLogs::FailPage(std::uint32_t startOffset, Common::Error failure) {
  Shared->FailPage(startOffset, std::move(failure));
}

}  // namespace Fake
