#pragma once

#include "remoting/async/base_job.h"
#include "remoting/async/job_control.h"

namespace Async {

/// A job that runs exactly one action, and may then turn its result into the job's own.
class OneStepJob : public BaseJob, private ActionHandler {
public:
  void Start(const Action& action, ActionHandler& handler);
  void Cancel() override;

protected:
  /// The job's result. By default a failure as it came, else `GetSuccessResult`. A `Common::Error`
  /// that either throws becomes the result.
  virtual Common::Error ProcessResult(const Common::Error& result);
  virtual Common::Error GetSuccessResult();

private:
  void Completed(const Common::Error& result) final;

  ActionHandler* Handler = nullptr;
  JobControl Control;
};

}  // namespace Async
