#include "tools/sample_service/sample_work.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <stop_token>

#include "remoting/dml/view_spec.h"

namespace Sample {
namespace {

constexpr std::uint32_t Whole = 100;
constexpr std::uint32_t PercentPerStep = 20;
/// Long enough that a user sees an activity make progress.
std::atomic<std::chrono::milliseconds> StepTime(std::chrono::milliseconds(300));
/// How long a job that no client follows waits at its last step before it ends all the same: long
/// enough that a user who stops it finds it running, and short enough that a job started and left
/// alone still ends while someone looks. A script that must find it running however busy the
/// machine keeps such jobs instead (KeepUnfollowedJobs).
constexpr std::chrono::seconds UnfollowedEnd(20);
std::atomic<bool> KeepingUnfollowed(false);
constexpr char16_t ActivityType[] = u"Tol::History::Plain::Activity";
/// How long AwaitFollowedJobs waits before it takes a followed job for hung: a followed job ends
/// by itself within its five steps, which a machine at a load of a hundred still gives it in a
/// small part of this.
constexpr std::chrono::minutes LongestFollowedJob(5);

/// The jobs that play, in every machine of the process, each with whether a client has followed
/// it: the work that a client has waited for, which AwaitFollowedJobs lets end.
struct InPlay {
  std::mutex Mutex;
  std::condition_variable Changed;
  std::map<Common::Guid, bool> Jobs;
};

InPlay& Playing() {
  static InPlay playing;
  return playing;
}

/// Notes the job as playing for as long as it lives.
class PlayingJob {
public:
  explicit PlayingJob(const Common::Guid& activity) : Activity(activity) {
    const std::lock_guard lock(Playing().Mutex);
    Playing().Jobs.emplace(Activity, false);
  }
  PlayingJob(const PlayingJob&) = delete;
  PlayingJob& operator=(const PlayingJob&) = delete;
  ~PlayingJob() {
    const std::lock_guard lock(Playing().Mutex);
    Playing().Jobs.erase(Activity);
    Playing().Changed.notify_all();
  }

private:
  const Common::Guid Activity;
};

/// The activity that a view follows: one that it selects by its id alone, asking to be told its
/// changes whole, as a client that follows an activity does. A view that only reads the activity
/// once, to see whose it is, does not follow it.
std::optional<Common::Guid> FindFollowed(const Dml::ViewSpec& spec) {
  const Por::Unit* whole =
      spec.Options ? spec.Options->Find(Dml::Option::FullObjectNotifications) : nullptr;
  if (!spec.Pattern || !whole || !whole->Is<bool>() || !whole->As<bool>())
    return std::nullopt;
  const Por::Unit* type = spec.Pattern->FindTrait(Por::TraitName::Is);
  const auto* name = type ? type->AsIf<std::u16string>() : nullptr;
  const Por::Unit* id = spec.Pattern->Find("ID^EqualValue");
  if (!name || *name != ActivityType || !id || !id->Is<Common::Guid>())
    return std::nullopt;
  return id->As<Common::Guid>();
}

void Play(std::stop_token shutdown, Fake::Activity activity, Work::Followers& following,
          const Work::Finisher& finish) {
  const PlayingJob playing(activity.GetId());
  for (std::uint32_t percent = 0; percent < Whole; percent += PercentPerStep) {
    activity.Progress(percent);
    std::this_thread::sleep_for(StepTime.load());
    if (shutdown.stop_requested() || activity.IsCompleted())
      return;
  }
  if (!following.Await(shutdown, activity.GetId()) || activity.IsCompleted())
    return;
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

void SetStepTime(std::chrono::milliseconds time) {
  StepTime = time;
}

void KeepUnfollowedJobs() {
  KeepingUnfollowed = true;
}

void AwaitFollowedJobs() {
  InPlay& playing = Playing();
  std::unique_lock lock(playing.Mutex);
  playing.Changed.wait_for(lock, LongestFollowedJob, [&] {
    return std::ranges::none_of(playing.Jobs, [](const auto& job) { return job.second; });
  });
}

Work::Work(Fake::FakeService& service, Fake::DataModel model, std::u16string machineName)
  : Activities(service, model), MachineName(std::move(machineName)) {
  model.Provide([following = Following](const Dml::ViewSpec& spec) {
    if (const std::optional<Common::Guid> activity = FindFollowed(spec))
      following->Note(*activity);
    return Por::Array();
  });
}

bool Work::Followers::Await(std::stop_token shutdown, const Common::Guid& activity) {
  std::unique_lock lock(Mutex);
  const auto followed = [&] { return Followed.contains(activity); };
  if (KeepingUnfollowed)
    Came.wait(lock, shutdown, followed);
  else
    Came.wait_for(lock, shutdown, UnfollowedEnd, followed);
  return !shutdown.stop_requested();
}

void Work::Followers::Note(const Common::Guid& activity) {
  {
    const std::lock_guard lock(Playing().Mutex);
    if (const auto job = Playing().Jobs.find(activity); job != Playing().Jobs.end())
      job->second = true;
  }
  const std::lock_guard lock(Mutex);
  Followed.insert(activity);
  Came.notify_all();
}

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
  Workers.emplace_back(Play, activity, std::ref(*Following), std::move(finish));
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
