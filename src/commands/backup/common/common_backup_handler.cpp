#include "commands/backup/common/common_backup_handler.h"

#include "types/archive_operations.h"

namespace CommandLine {

void CommonBackupHandler::OnResponse(const Por::Unit& response) {
  JobExecutionHandlerDecoratorBase::OnResponse(response);
  const DMS::BackupOperationResult result(response);
  if (!result.HasOperationResult())
    return;
  for (const auto& [key, backup] : result.GetOperationResult())
    CreatedBackups.push_back(backup.Uri);
}

void CommonBackupHandler::OnStartTime(std::int64_t startTime) {
  JobExecutionHandlerDecoratorBase::OnStartTime(startTime);
  StartTime = startTime;
}

}  // namespace CommandLine
