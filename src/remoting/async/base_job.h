#pragma once

#include <utility>

#include "remoting/async/job.h"

namespace Async {

/// Gives a job a number, unique in the process and counted from 1, and a fallback description.
class BaseJob : public Job {
public:
  BaseJob();

  WorkDescription Describe() const override;
  std::uint64_t GetId() const final { return Id; }

private:
  const std::uint64_t Id;
};

/// Makes a `JobType` from `arguments` and calls its `Start(handler)`.
template <class JobType, class... Arguments>
JobPtr StartJob(ActionHandler& handler, Arguments&&... arguments) {
  auto job = std::make_shared<JobType>(std::forward<Arguments>(arguments)...);
  job->Start(handler);
  return job;
}

}  // namespace Async
