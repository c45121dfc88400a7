#pragma once

#include <memory>

#include "framework/host_api/job_execution_handler.h"
#include "framework/host_api/view_factory.h"

namespace CommandLine {

/// The innermost handler of a run: it shows the job's progress, and the total time at its end.
class JobReporter final : public JobExecutionHandlerBase {
public:
  explicit JobReporter(ViewFactory& views);

  void OnStarted(const Common::Guid& activity) override;
  void OnProgress(std::uint32_t percent) override;
  void OnStartTime(std::int64_t startTime) override { StartTime = startTime; }
  /// Shown only once there has been progress.
  void OnMessage(std::u16string_view text) override;
  void OnCompleted() override;

private:
  ViewFactory& Views;
  std::unique_ptr<StatusView> Status;
  std::int64_t StartTime;
};

}  // namespace CommandLine
