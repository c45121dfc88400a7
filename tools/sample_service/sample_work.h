#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/fake_service/activities/activities.h"

namespace Sample {

/// How long the activities of the past took.
inline constexpr std::int64_t SecondsOfPastJob = 754;

/// From now on each of the five steps of an activity, in every machine that the process serves,
/// takes that long; 300 ms unless set.
void SetStepTime(std::chrono::milliseconds time);

/// From now on an activity that no client follows, in every machine that the process serves, stays
/// at its last step until a client follows it or it is stopped, however long that takes: for a
/// script that must find it running, whatever the load of the machine.
void KeepUnfollowedJobs();

/// Waits until every activity that a client has followed, in every machine that the process
/// serves, has ended: a client that gave up following one, as where the service's answers
/// refused, leaves it to end as it would have while followed. A job that has not ended after
/// minutes is taken for hung, and no longer waited for.
void AwaitFollowedJobs();

struct Job {
  std::u16string Name;
  std::vector<std::u16string> Sources = {};
  /// The task of which it is a run, if any.
  Common::Guid Task = {};
};

/// Activities that take a moment and do nothing. Safe on any thread.
///
/// One that no client follows stays at its last step until a client follows it, it is stopped, or
/// 20 s have passed (without end, after KeepUnfollowedJobs), so that a stop finds it running. A
/// client follows an activity when it asks for a view of that one activity, as it does when it
/// waits.
class Work {
public:
  /// Gives the response of a job that has not been stopped.
  using Finisher = std::function<Por::Unit()>;

  /// The activities are those of the machine of that name.
  Work(Fake::FakeService& service, Fake::DataModel model, std::u16string machineName);

  /// One that succeeded long ago. Returns its id.
  Common::Guid AddPast(const Job& job, std::int64_t startTime);
  /// One that makes progress by itself, until it succeeds or is stopped; it succeeds once it is
  /// followed, or after a while without.
  Fake::Activity Start(const Job& job, Finisher finish = {});
  /// One that succeeds at once, and is not listed.
  Fake::Activity Acknowledge();
  /// Whether an activity of that id has been made.
  bool Has(const Common::Guid& activity) const;
  /// The task of that id, as it was deployed.
  std::optional<TaskManagement::Task> FindTask(const Common::Guid& id) const;

  /// The activities that clients have followed, shared with the view that tells of them.
  struct Followers {
    /// Waits until a client follows the activity, or for a while. False if the service stops.
    bool Await(std::stop_token shutdown, const Common::Guid& activity);
    void Note(const Common::Guid& activity);

    std::mutex Mutex;
    std::condition_variable_any Came;
    std::set<Common::Guid> Followed;
  };

private:
  Fake::Activity Add(const Job& job);
  void Remember(const Fake::Activity& activity);

  Fake::Activities Activities;
  const std::u16string MachineName;
  const std::shared_ptr<Followers> Following = std::make_shared<Followers>();
  mutable std::mutex Mutex;
  std::set<Common::Guid> Made;
  std::vector<std::jthread> Workers;
};

}  // namespace Sample
