#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/fake_service/activities/activities.h"

namespace Sample {

/// How long the activities of the past took.
inline constexpr std::int64_t SecondsOfPastJob = 754;

struct Job {
  std::u16string Name;
  std::vector<std::u16string> Sources = {};
  /// The task of which it is a run, if any.
  Common::Guid Task = {};
};

/// Activities that take a moment and do nothing. Safe on any thread.
class Work {
public:
  /// Gives the response of a job that has not been stopped.
  using Finisher = std::function<Por::Unit()>;

  /// The activities are those of the machine of that name.
  Work(Fake::FakeService& service, Fake::DataModel model, std::u16string machineName)
    : Activities(service, std::move(model)), MachineName(std::move(machineName)) {}

  /// One that succeeded long ago. Returns its id.
  Common::Guid AddPast(const Job& job, std::int64_t startTime);
  /// One that makes progress by itself, until it succeeds or is stopped.
  Fake::Activity Start(const Job& job, Finisher finish = {});
  /// One that succeeds at once, and is not listed.
  Fake::Activity Acknowledge();
  /// Whether an activity of that id has been made.
  bool Has(const Common::Guid& activity) const;
  /// The task of that id, as it was deployed.
  std::optional<TaskManagement::Task> FindTask(const Common::Guid& id) const;

private:
  Fake::Activity Add(const Job& job);
  void Remember(const Fake::Activity& activity);

  Fake::Activities Activities;
  const std::u16string MachineName;
  mutable std::mutex Mutex;
  std::set<Common::Guid> Made;
  std::vector<std::jthread> Workers;
};

}  // namespace Sample
