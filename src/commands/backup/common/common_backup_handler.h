#pragma once

#include <string>
#include <vector>

#include "framework/host_api/job_execution_handler.h"

namespace CommandLine {

/// Notes which backups a job says that it has made.
class CommonBackupHandler final : public JobExecutionHandlerDecoratorBase {
public:
  using JobExecutionHandlerDecoratorBase::JobExecutionHandlerDecoratorBase;

  /// A response need not name any. Throws for one that cannot be read.
  void OnResponse(const Por::Unit& response) override;

  /// Their URIs, in the order in which they were reported.
  const std::vector<std::u16string>& GetCreatedBackups() const { return CreatedBackups; }

private:
  std::vector<std::u16string> CreatedBackups;
};

}  // namespace CommandLine
