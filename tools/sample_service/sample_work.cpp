#include "tools/sample_service/sample_work.h"

#include <chrono>

namespace Sample {
namespace {

constexpr std::uint32_t Whole = 100;
constexpr std::uint32_t PercentPerStep = 20;
constexpr std::chrono::milliseconds StepTime(300);

void Play(std::stop_token shutdown, Fake::Activity activity, const Work::Finisher& finish) {
  for (std::uint32_t percent = 0; percent < Whole; percent += PercentPerStep) {
    activity.Progress(percent);
    std::this_thread::sleep_for(StepTime);
    if (shutdown.stop_requested() || activity.IsCompleted())
      return;
  }
  try {
    Por::Unit response = finish ? finish() : Por::Unit();
    if (activity.IsCompleted())
      return;
    activity.Progress(Whole);
    activity.SucceedUnlessEnded(std::move(response));
  } catch (const Common::Error& error) {
    activity.Fail(error);
  }
}

}  // namespace

Common::Guid Work::AddPast(const Job& job, std::int64_t startTime) {
  Fake::Activity activity = Add(job);
  activity.Progress(Whole);
  activity.Succeed();
  activity.Change([&](Por::Unit& row) {
    row.Set("Period.StartTime", startTime);
    row.Set("Period.FinishTime", startTime + SecondsOfPastJob);
  });
  return activity.GetId();
}

Fake::Activity Work::Start(const Job& job, Finisher finish) {
  const Fake::Activity activity = Add(job);
  const std::lock_guard lock(Mutex);
  Workers.emplace_back(Play, activity, std::move(finish));
  return activity;
}

Fake::Activity Work::Acknowledge() {
  Fake::Activity activity = Activities.Add();
  activity.Change([](Por::Unit& row) { row.Set("Details.Specific", u"System"); });
  activity.Succeed();
  Remember(activity);
  return activity;
}

bool Work::Has(const Common::Guid& activity) const {
  const std::lock_guard lock(Mutex);
  return Made.contains(activity);
}

void Work::Remember(const Fake::Activity& activity) {
  const std::lock_guard lock(Mutex);
  Made.insert(activity.GetId());
}

std::optional<TaskManagement::Task> Work::FindTask(const Common::Guid& id) const {
  for (TaskManagement::Task& task : Activities.GetTasks()) {
    if (task.ID == id)
      return std::move(task);
  }
  return std::nullopt;
}

Fake::Activity Work::Add(const Job& job) {
  Por::Array sources;
  for (const std::u16string& path : job.Sources)
    sources.emplace_back(Por::Composite{{"ItemPath", path}});

  Fake::Activity activity = Activities.Add(job.Task);
  activity.Change([&](Por::Unit& row) {
    row.Set("Name", job.Name);
    row.Set("Details.MachineName", MachineName);
    row.Set("Details.Sources", sources);
  });
  Remember(activity);
  return activity;
}

}  // namespace Sample
