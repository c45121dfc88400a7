#pragma once

#include <string>

#include "framework/host_api/job_execution_handler.h"
#include "framework/host_api/view_factory.h"
#include "types/backup_validation.h"

// What a validation found, backup by backup, as rows of a table.

namespace CommandLine {

/// Passes every event on, and keeps the last response of the validation.
class ValidationResponseHandler final : public JobExecutionHandlerDecoratorBase {
public:
  using JobExecutionHandlerDecoratorBase::JobExecutionHandlerDecoratorBase;

  void OnResponse(const Por::Unit& response) override;

  /// Without backups until a response came.
  const DMS::ValidateBackup::ValidateBackupResponse& GetResponse() const { return Response; }

private:
  DMS::ValidateBackup::ValidateBackupResponse Response;
};

/// "Validated", one of the names of a known fault, or else the whole error, as `line`, the line of
/// the command's run, shows it.
std::u16string FormatValidationStatus(const DMS::ValidateBackup::BackupValidationResult& result,
                                      const Common::ShownLine& line);

/// One row per backup, in the response's order: the archive's name first when `withArchive`, the
/// backup's id and its status. Then throws when a backup did not validate, so that a script learns
/// it from the exit status.
void PrintValidationResults(TablePrinter& table,
                            const DMS::ValidateBackup::ValidateBackupResponse& response,
                            bool withArchive, const Common::ShownLine& line);

}  // namespace CommandLine
