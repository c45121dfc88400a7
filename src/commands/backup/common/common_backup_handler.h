#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/host_api/job_execution_handler.h"

namespace CommandLine {

/// Notes which backups a job says that it has made, and when, by the service's clock, the job
/// began.
class CommonBackupHandler final : public JobExecutionHandlerDecoratorBase {
public:
  using JobExecutionHandlerDecoratorBase::JobExecutionHandlerDecoratorBase;

  /// A response need not name any. Throws for one that cannot be read.
  void OnResponse(const Por::Unit& response) override;
  void OnStartTime(std::int64_t startTime) override;

  /// Their URIs, in the order in which they were reported.
  const std::vector<std::u16string>& GetCreatedBackups() const { return CreatedBackups; }
  /// In seconds since 1970; none if the job told no start.
  std::optional<std::int64_t> GetStartTime() const { return StartTime; }

private:
  std::vector<std::u16string> CreatedBackups;
  std::optional<std::int64_t> StartTime;
};

}  // namespace CommandLine
